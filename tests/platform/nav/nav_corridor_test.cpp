#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/nav/nav_corridor.h"
#include "platform/nav/nav_mesh_builder.h"

using namespace platform;

namespace {

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Flat ground to the west, a slope rising east, and blocks carved out of both.
NavMeshPtr fieldWithBlocks() {
    ColliderGeometry ground;
    ground.vertices = {-30, 0, -30, 0, 0, -30, 0, 0, 30, -30, 0, 30, 30, 4, -30, 30, 4, 30};
    ground.triangles = {0, 3, 2, 0, 2, 1, 1, 2, 5, 1, 5, 4};
    std::vector<NavCarve> carves;
    const float blocks[][2] = {{-12, -6}, {-4, 9}, {-18, 14}, {8, -10}, {14, 6}, {-8, -20}};
    for (const auto& b : blocks) {
        ColliderGeometry box;
        for (float dx : {-1.5f, 1.5f})
            for (float dz : {-3.0f, 3.0f})
                for (float y : {-1.0f, 6.0f})
                    box.vertices.insert(box.vertices.end(), {b[0] + dx, y, b[1] + dz});
        carves.push_back(NavCarve::around(box, 0.4f));
    }
    return NavMeshBuilder(std::move(ground), NavBuildSettings{.agentRadius = 0.4f}).build(carves);
}

void expectSame(const dtPathCorridor& theirs, const NavCorridor& ours) {
    ASSERT_EQ(theirs.getPathCount(), ours.getPathCount());
    EXPECT_EQ(std::memcmp(theirs.getPos(), ours.getPos(), sizeof(float) * 3), 0);
    EXPECT_EQ(std::memcmp(theirs.getTarget(), ours.getTarget(), sizeof(float) * 3), 0);
    EXPECT_EQ(theirs.getFirstPoly(), ours.getFirstPoly());
    EXPECT_EQ(theirs.getLastPoly(), ours.getLastPoly());
}

}  // namespace

// Our corridor stands in for the library's to keep a crowd's walk the same to the bit: walkers
// wandering over flat and sloped ground round blocks, moving, chasing a moving end, cutting their
// way short and finding their corners, stand in the same place on the same polygons in both.
TEST(NavCorridor, WalksAsTheLibraryCorridorDoes) {
    NavMeshPtr mesh = fieldWithBlocks();
    ASSERT_TRUE(mesh);
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 2048)));
    dtQueryFilter filter;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-28, 28), unit(-1, 1);
    auto snap = [&](float x, float z, float* out) {
        const float p[3] = {x, 0, z}, ext[3] = {2, 8, 2};
        dtPolyRef ref = 0;
        query->findNearestPoly(p, ext, &filter, &ref, out);
        return ref;
    };
    int shortcuts = 0, inPolygonMoves = 0;
    for (int walker = 0; walker < 24; ++walker) {
        float start[3], goal[3];
        const dtPolyRef from = snap(coordinate(random), coordinate(random), start);
        const dtPolyRef to = snap(coordinate(random), coordinate(random), goal);
        ASSERT_TRUE(from && to);
        std::vector<dtPolyRef> path(NavCorridor::maxPath);
        int count = 0;
        query->findPath(from, to, start, goal, &filter, path.data(), &count, NavCorridor::maxPath);
        ASSERT_GT(count, 0);
        path.resize(std::size_t(count));
        if (walker % 4 == 0 && count >= 2) {
            // A way that loops back to where it starts, which the first move cuts out.
            path.insert(path.begin() + 1, {path[1], path[0]});
            count += 2;
        }
        dtPathCorridor theirs;
        ASSERT_TRUE(theirs.init(NavCorridor::maxPath));
        NavCorridor ours;
        theirs.reset(from, start);
        ours.reset(from, start);
        theirs.setCorridor(goal, path.data(), count);
        ours.setCorridor(goal, path.data(), count);
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(testing::Message() << "walker " << walker << " step " << step);
            float corners[12], ourCorners[12];
            unsigned char flags[4], ourFlags[4];
            dtPolyRef polys[4], ourPolys[4];
            const int n = theirs.findCorners(corners, flags, polys, 4, query.get(), &filter);
            ASSERT_EQ(n, ours.findCorners(ourCorners, ourFlags, ourPolys, 4, *query));
            EXPECT_EQ(std::memcmp(corners, ourCorners, sizeof(float) * 3 * std::size_t(n)), 0);
            if (step % 7 == 0 && n > 0) {
                const int before = theirs.getPathCount();
                const std::vector<dtPolyRef> was(theirs.getPath(), theirs.getPath() + before);
                theirs.optimizePathVisibility(&corners[3 * (n - 1)], 12, query.get(), &filter);
                // Told whether the way changed, so that its corners are found again only then.
                const bool changed = ours.optimizePathVisibility(&corners[3 * (n - 1)], 12, *query, filter);
                EXPECT_EQ(changed, std::vector<dtPolyRef>(theirs.getPath(),
                                                          theirs.getPath() + theirs.getPathCount()) != was);
                shortcuts += theirs.getPathCount() != before;
            }
            if (step % 11 == 0) {
                // The end wanders, as a chased unit does.
                float end[3];
                dtVcopy(end, theirs.getTarget());
                end[0] += unit(random);
                end[2] += unit(random);
                EXPECT_EQ(theirs.moveTargetPosition(end, query.get(), &filter),
                          ours.moveTargetPosition(end, *query, filter));
            }
            // Toward the next corner, jostled, at times far enough to cross a polygon or hit a wall.
            const float* pos = theirs.getPos();
            float next[3] = {pos[0], pos[1], pos[2]};
            if (n > 0) {
                next[0] += 0.3f * (corners[0] - pos[0]);
                next[2] += 0.3f * (corners[2] - pos[2]);
            }
            const float jostle = step % 13 == 0 ? 3.0f : 0.2f;
            next[0] += jostle * unit(random);
            next[2] += jostle * unit(random);
            const dtPolyRef was = theirs.getFirstPoly();
            EXPECT_EQ(theirs.movePosition(next, query.get(), &filter),
                      ours.movePosition(next, *query, filter));
            inPolygonMoves += theirs.getFirstPoly() == was;
            expectSame(theirs, ours);
            ASSERT_EQ(std::memcmp(theirs.getPath(), ours.getPath(),
                                  sizeof(dtPolyRef) * std::size_t(theirs.getPathCount())),
                      0);
        }
    }
    // The walk took both kinds of move and some shortcuts.
    EXPECT_GT(shortcuts, 0);
    EXPECT_GT(inPolygonMoves, 1000);
    EXPECT_LT(inPolygonMoves, 24 * 400);
}
