/*
 * Turns walkable triangles into a tiled Detour navigation mesh by way of Recast, cutting carved
 * footprints out as it goes. The constructor fixes the bounds and the tile grid. A full build
 * makes the tiles' data on several threads and joins them on the calling one, while a rebuild
 * replaces just the tiles near a changed area. Both get a tile as plain bytes, empty when it
 * yields no mesh, and hand a copy to Detour.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// A default dtQueryFilter passes only polygons with some flag set, so one left at 0 is not walked.
constexpr unsigned short walkableFlag = 1;

// With the free function as a template argument the deleter holds no state, and each early return
// in buildTile still frees what was allocated.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// 5 gives 8, 8 stays 8 and 0 gives 1.
unsigned int nextPowerOfTwo(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Exact for powers of two: 16 gives 4. 0 gives 0.
int log2Floor(unsigned int v) {
    int r = 0;
    while (v >>= 1) ++r;
    return r;
}

// Twice the signed area of the triangle o, a, b in x-z: positive for (0,0), (1,0), (0,1), negative
// the other way round, 0 when the three lie on a line.
float cross2(const float* o, const float* a, const float* b) {
    return (a[0] - o[0]) * (b[2] - o[2]) - (a[2] - o[2]) * (b[0] - o[0]);
}

}  // namespace

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Geometry without vertices gives an empty outline. `below` lowers the base so that the carving
// reaches the ground underneath: a base at 1 with 0.4 below spans from 0.6.
NavCarve NavCarve::around(const ColliderGeometry& geometry, float below) {
    NavCarve c;
    int n = geometry.vertexCount();
    if (n == 0) return c;
    std::vector<const float*> points;
    c.minY = c.maxY = geometry.vertices[1];
    for (int i = 0; i < n; ++i) {
        points.push_back(&geometry.vertices[3 * i]);
        c.minY = std::min(c.minY, geometry.vertices[3 * i + 1]);
        c.maxY = std::max(c.maxY, geometry.vertices[3 * i + 1]);
    }
    c.minY -= below;
    // Convex hull in x-z (monotone chain).
    std::sort(points.begin(), points.end(),
              [](const float* a, const float* b) { return a[0] < b[0] || (a[0] == b[0] && a[2] < b[2]); });
    std::vector<const float*> hull(2 * points.size());
    std::size_t k = 0;
    // Lower chain, by rising x. Popping at 0 as well drops duplicates and points along a straight
    // edge, so the eight corners of an upright box leave four.
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // Upper chain, back again. `t` keeps the pops from reaching into the finished lower chain.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross2(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The upper chain ends on the point the lower one began with, so the repeat is dropped; a lone
    // point stays.
    hull.resize(k > 1 ? k - 1 : k);
    c.lo = {hull.empty() ? 0 : hull[0][0], c.minY, hull.empty() ? 0 : hull[0][2]};
    c.hi = c.lo;
    for (const float* p : hull) {
        c.outline.insert(c.outline.end(), {p[0], 0, p[2]});
        c.lo = {std::min(c.lo.x, p[0]), c.minY, std::min(c.lo.z, p[2])};
        c.hi = {std::max(c.hi.x, p[0]), c.maxY, std::max(c.hi.z, p[2])};
    }
    return c;
}

NavMeshBuilder::NavMeshBuilder(ColliderGeometry walkable, NavBuildSettings settings)
    : input(std::move(walkable)), config(settings) {
    config.cellSize = std::max(0.05f, config.cellSize);
    int nt = input.triangleCount();
    // `empty` stays true here, which makes build return null and rebuild do nothing.
    if (nt == 0) return;
    rcCalcBounds(input.vertices.data(), input.vertexCount(), bmin, bmax);
    // Kept so that each tile can pass over far triangles without reading their vertices.
    triangleBounds.resize(std::size_t(nt) * 4);
    for (int i = 0; i < nt; ++i) {
        float* b = &triangleBounds[std::size_t(i) * 4];
        b[0] = b[1] = 1e30f;
        b[2] = b[3] = -1e30f;
        for (int j = 0; j < 3; ++j) {
            const float* v = &input.vertices[std::size_t(input.triangles[3 * i + j]) * 3];
            b[0] = std::min(b[0], v[0]);
            b[1] = std::min(b[1], v[2]);
            b[2] = std::max(b[2], v[0]);
            b[3] = std::max(b[3], v[2]);
        }
    }
    float tileWorld = float(tileCells) * config.cellSize;
    // Rounded up to cover a partial last tile: cells of 0.25 m make tiles of 16 m, so 40 m takes
    // 3.
    tilesX = std::max(1, int(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    tilesZ = std::max(1, int(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    empty = false;
}

NavMeshBuilder::~NavMeshBuilder() = default;

NavMeshPtr NavMeshBuilder::build(const std::vector<NavCarve>& carves) {
    if (empty) return nullptr;
    NavMeshPtr mesh(dtAllocNavMesh());
    unsigned int tiles = nextPowerOfTwo(unsigned(tilesX * tilesZ));
    // Detour packs salt, tile and polygon into a 32-bit reference. Tile and polygon share 22 bits,
    // leaving the 10 it demands for the salt. 9 tiles round up to 16, which takes 4 bits and
    // leaves 18 for polygons; at the cap of 14 there are 8, or 256 polygons a tile.
    int tileBits = std::min(log2Floor(tiles), 14);
    dtNavMeshParams params{};
    std::memcpy(params.orig, bmin, sizeof(bmin));
    params.tileWidth = params.tileHeight = float(tileCells) * config.cellSize;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    if (dtStatusFailed(mesh->init(&params))) return nullptr;
    // Tiles are independent until they are joined, so they are made on all cores and added in order.
    int count = tilesX * tilesZ;
    std::vector<std::vector<unsigned char>> made(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    auto work = [&] {
        // The counter gives each index to one worker, which alone writes that slot, so no lock is
        // needed. In a grid 3 wide, index 5 is tile (2, 1).
        for (int i = next++; i < count; i = next++)
            made[std::size_t(i)] = buildTile(i % tilesX, i / tilesX, carves);
    };
    // The calling thread works too, hence one fewer. An unknown core count reads as 0 and gives
    // -1: no helpers, and the caller makes all tiles.
    int helpers = std::min(count, int(std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    int added = 0;
    for (auto& data : made) {
        if (data.empty()) continue;
        // DT_TILE_FREE_DATA makes the mesh free the tile with dtFree, so the bytes must come from
        // dtAlloc. When addTile fails they are still ours to free.
        auto* owned = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
        std::memcpy(owned, data.data(), data.size());
        if (dtStatusFailed(mesh->addTile(owned, int(data.size()), DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(owned);
        else
            ++added;
    }
    return added ? std::move(mesh) : nullptr;
}

void NavMeshBuilder::rebuild(dtNavMesh& mesh, const std::vector<NavCarve>& carves, Vector3 lo, Vector3 hi) {
    if (empty) return;
    float tileWorld = float(tileCells) * config.cellSize;
    // Carving widens by the agent radius, so neighbours within it are touched too.
    float pad = config.agentRadius + config.cellSize;
    // Clamped before the conversion: an obstacle may stand far off the mesh (a position from the
    // network), and a float past the int range does not convert.
    auto tile = [&](float world, float origin, int count) {
        float t = std::floor((world - origin) / tileWorld);
        // Phrased so that NaN also gives -1. With -1 and `count` just outside the grid, an area
        // wholly off it leaves an empty range below.
        if (!(t >= -1)) return -1;
        return t > float(count) ? count : int(t);
    };
    int x0 = std::max(0, tile(lo.x - pad, bmin[0], tilesX));
    int x1 = std::min(tilesX - 1, tile(hi.x + pad, bmin[0], tilesX));
    int z0 = std::max(0, tile(lo.z - pad, bmin[2], tilesZ));
    int z1 = std::min(tilesZ - 1, tile(hi.z + pad, bmin[2], tilesZ));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            // Detour refuses a tile where one already stands, so the old one goes first. If the
            // new data is empty, the place stays without a tile.
            mesh.removeTile(mesh.getTileRefAt(x, z, 0), nullptr, nullptr);
            std::vector<unsigned char> data = buildTile(x, z, carves);
            if (data.empty()) continue;
            auto* owned = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
            std::memcpy(owned, data.data(), data.size());
            if (dtStatusFailed(mesh.addTile(owned, int(data.size()), DT_TILE_FREE_DATA, 0, nullptr)))
                dtFree(owned);
        }
}

// Runs on several threads at once during build, so it must keep to locals and only read members.
// Each Recast stage feeds the next; a failed or empty one ends the tile with no bytes.
std::vector<unsigned char> NavMeshBuilder::buildTile(int tx, int tz, const std::vector<NavCarve>& carves) {
    rcContext ctx(false);
    const NavBuildSettings& s = config;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    // Heights come out up to one cell high, so cells are kept short.
    cfg.ch = std::clamp(s.stepHeight / 2, 0.01f, 0.05f);
    cfg.walkableSlopeAngle = s.maxSlope;
    // Headroom and radius round up and climb rounds down, on the strict side. The default settings
    // give 40 cells of height, 8 of climb and 2 of radius.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes count cells, so they shrink with the cell: at 0.25 m, 64 cells are 4 square
    // metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = tileCells;
    // The tile is built with a margin of its surroundings, so that erosion and regions at its edge
    // take account of the ground beyond. A radius of 2 cells gives a border of 5 and a grid 74
    // wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    float tileWorld = float(tileCells) * cfg.cs;
    cfg.bmin[0] = bmin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = bmin[1];
    cfg.bmin[2] = bmin[2] + float(tz) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = bmin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = bmax[1];
    cfg.bmax[2] = bmin[2] + float(tz + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;

    std::vector<int> tris;
    int nt = input.triangleCount();
    for (int i = 0; i < nt; ++i) {
        const float* b = &triangleBounds[std::size_t(i) * 4];
        // Entries 1 and 3 of the triangle's bounds are z, compared with element 2 of the tile's.
        if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
        tris.insert(tris.end(),
                    {input.triangles[3 * i], input.triangles[3 * i + 1], input.triangles[3 * i + 2]});
    }
    if (tris.empty()) return {};
    int count = int(tris.size() / 3);
    std::vector<unsigned char> areas(std::size_t(count), 0);
    // Steep triangles keep area 0 but are still rasterized, so they block the way and take up
    // headroom.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, input.vertices.data(), input.vertexCount(),
                            tris.data(), count, areas.data());

    Heightfield solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {};
    if (!rcRasterizeTriangles(&ctx, input.vertices.data(), input.vertexCount(), tris.data(), areas.data(),
                              count, *solid, cfg.walkableClimb))
        return {};
    // This filter can make spans walkable, so it runs before the two that rule spans out; later,
    // it could bring some back.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    solid.reset();
    // Carved before erosion, so that agents keep their radius clear of obstacles too.
    for (const NavCarve& c : carves) {
        // Fewer than three corners enclose no area.
        if (c.outline.size() < 9) continue;
        if (c.lo.x > cfg.bmax[0] || c.hi.x < cfg.bmin[0] || c.lo.z > cfg.bmax[2] || c.hi.z < cfg.bmin[2])
            continue;
        rcMarkConvexPolyArea(&ctx, c.outline.data(), int(c.outline.size() / 3), c.minY, c.maxY, RC_NULL_AREA,
                             *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    // Regions grow from the distance field, which must be measured on the area left after erosion.
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

    ContourSet cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
    if (cset->nconts == 0) return {};
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return {};
    // Polygons index their vertices with 16 bits, and 0xffff is reserved.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return {};
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? walkableFlag : 0;

    dtNavMeshCreateParams params{};
    // The parameters only point into `pmesh` and `dmesh`, which must outlive dtCreateNavMeshData.
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The bounds of `pmesh` no longer include the border, unlike those in `cfg`, so neighbouring
    // tiles meet edge to edge.
    std::memcpy(params.bmin, pmesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, pmesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {};
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace platform
