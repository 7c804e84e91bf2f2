#include "platform/nav/nav_corridor.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
constexpr int maxVisited = 16;       // polygons one move along the surface may cross
constexpr int maxShortcut = 32;      // polygons a shortcut's ray may cross
constexpr float nearCorner = 0.01f;  // a corner this close to the walker is passed

// Every vertex of a ground polygon and of its detail at one height, which is then the height of
// any point in it: the interpolation over its detail triangles gives that height exactly. A height
// of -0 is left to the library, whose interpolation may make it +0.
bool flatHeight(const dtMeshTile& tile, const dtPoly& poly, const float* verts, float& height) {
    if (poly.getType() != DT_POLYTYPE_GROUND) return false;
    const dtPolyDetail& detail = tile.detailMeshes[&poly - tile.polys];
    const float y = verts[1];
    if (detail.triCount == 0 || (y == 0 && std::signbit(y))) return false;
    for (int i = 1; i < poly.vertCount; ++i)
        if (verts[3 * i + 1] != y) return false;
    for (unsigned k = 0; k < detail.vertCount; ++k)
        if (tile.detailVerts[3 * (detail.vertBase + k) + 1] != y) return false;
    height = y;
    return true;
}
}  // namespace

void NavCorridor::pathChanged() {
    first = path[0];
    repeats = false;
    for (int i = 1; i < count && !repeats; ++i)
        repeats = std::find(path.begin(), path.begin() + i, path[std::size_t(i)]) != path.begin() + i;
}

void NavCorridor::reset(dtPolyRef ref, const float* at) {
    dtVcopy(pos, at);
    dtVcopy(target, at);
    path[0] = ref;
    count = 1;
    pathChanged();
}

void NavCorridor::setCorridor(const float* to, const dtPolyRef* polys, int n) {
    dtVcopy(target, to);
    n = std::min(n, maxPath);
    std::copy(polys, polys + n, path.begin());
    count = n;
    pathChanged();
}

bool NavCorridor::moveWithinFirst(const float* to, const dtNavMeshQuery& query) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (count == 0 || !dtVisfinite(pos) ||
        dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(first, &tile, &poly)))
        return false;
    float verts[3 * DT_VERTS_PER_POLYGON];
    for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&verts[3 * i], &tile->verts[3 * poly->verts[i]]);
    if (!dtPointInPolygon(to, verts, poly->vertCount)) return false;
    // The search along the surface would stop in this polygon at once, and the merge of where it
    // went keeps the path but for a loop back to this polygon further on, which it cuts out.
    if (repeats)
        for (int i = count - 1; i > 0; --i)
            if (path[std::size_t(i)] == first) {
                std::copy(path.begin() + i + 1, path.begin() + count, path.begin() + 1);
                count -= i;
                pathChanged();
                break;
            }
    float h = pos[1];
    if (!flatHeight(*tile, *poly, verts, h)) query.getPolyHeight(first, to, &h);
    pos[0] = to[0];
    pos[1] = h;
    pos[2] = to[2];
    return true;
}

bool NavCorridor::movePosition(const float* to, const dtNavMeshQuery& query, const dtQueryFilter& filter) {
    if (moveWithinFirst(to, query)) return true;
    float result[3];
    dtPolyRef visited[maxVisited];
    int visitedCount = 0;
    if (!dtStatusSucceed(
            query.moveAlongSurface(first, pos, to, &filter, result, visited, &visitedCount, maxVisited)))
        return false;
    count = dtMergeCorridorStartMoved(path.data(), count, maxPath, visited, visitedCount);
    pathChanged();
    // On top of the mesh where it now stands.
    float h = pos[1];
    query.getPolyHeight(first, result, &h);
    result[1] = h;
    dtVcopy(pos, result);
    return true;
}

bool NavCorridor::moveTargetPosition(const float* to, const dtNavMeshQuery& query,
                                     const dtQueryFilter& filter) {
    if (count == 0) return false;
    float result[3];
    dtPolyRef visited[maxVisited];
    int visitedCount = 0;
    if (!dtStatusSucceed(query.moveAlongSurface(path[std::size_t(count - 1)], target, to, &filter, result,
                                                visited, &visitedCount, maxVisited)))
        return false;
    count = dtMergeCorridorEndMoved(path.data(), count, maxPath, visited, visitedCount);
    pathChanged();
    dtVcopy(target, result);
    return true;
}

int NavCorridor::findCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int most,
                             const dtNavMeshQuery& query) const {
    int n = 0;
    query.findStraightPath(pos, target, path.data(), count, verts, flags, polys, &n, most);
    while (n > 0 && !(flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           !(dtVdist2DSqr(verts, pos) > dtSqr(nearCorner))) {
        --n;
        std::memmove(flags, flags + 1, std::size_t(n));
        std::memmove(polys, polys + 1, sizeof(dtPolyRef) * std::size_t(n));
        std::memmove(verts, verts + 3, sizeof(float) * 3 * std::size_t(n));
    }
    // Nothing past a jump between polygons.
    for (int i = 0; i < n; ++i)
        if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
    return n;
}

bool NavCorridor::optimizePathVisibility(const float* next, float range, const dtNavMeshQuery& query,
                                         const dtQueryFilter& filter) {
    // A path inside one polygon has nothing to cut.
    if (count <= 1) return false;
    float dist = dtVdist2D(pos, next);
    if (dist < 0.01f) return false;
    // A little past the point, which helps across tile borders on open ground.
    dist = std::min(dist + 0.01f, range);
    float delta[3], goal[3];
    dtVsub(delta, next, pos);
    dtVmad(goal, pos, delta, range / dist);
    dtPolyRef crossed[maxShortcut];
    float t = 0, normal[3];
    int n = 0;
    query.raycast(first, pos, goal, &filter, &t, normal, crossed, &n, maxShortcut);
    if (!(n > 1 && t > 0.99f)) return false;
    // Mostly the ray crosses the polygons the path already takes, and the merge writes them back.
    dtPolyRef before[maxPath];
    const int was = count;
    std::copy(path.begin(), path.begin() + was, before);
    count = dtMergeCorridorStartShortcut(path.data(), count, maxPath, crossed, n);
    if (count == was && std::equal(before, before + was, path.begin())) return false;
    pathChanged();
    return true;
}

}  // namespace platform
