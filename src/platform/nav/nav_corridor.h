#pragma once

#include <DetourNavMesh.h>

#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

// A walker's way over the mesh: where it stands, where it goes and the polygons between, first the
// one it stands in. It follows the library's path corridor step for step (the same merges, so the
// same walk), but a move that stays inside the walker's polygon, nearly every move in a crowd, costs
// a point-in-polygon test instead of a search along the surface and a merge of the whole path.
// Held by value, so a crowd's corridors lie side by side.
class NavCorridor {
public:
    static constexpr int maxPath = 256;  // polygons

    NavCorridor() : path(maxPath) {}

    // Standing at `pos` in polygon `ref`, going nowhere.
    void reset(dtPolyRef ref, const float* pos);
    // The way to `target` over `polys` (the first the one the walker stands in).
    void setCorridor(const float* target, const dtPolyRef* polys, int count);
    // Walks toward `to` along the surface, keeping the path's end; false if the walker cannot move.
    bool movePosition(const float* to, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    // Moves the end toward `to` along the surface, keeping the path's start.
    bool moveTargetPosition(const float* to, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    // The straightened path's next corners from the walker (those within 1 cm of it dropped); how
    // many.
    int findCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int most,
                    const dtNavMeshQuery& query) const;
    // Cuts the path short to `next` if it is in sight, looking at most `range` metres ahead; whether
    // the path changed.
    bool optimizePathVisibility(const float* next, float range, const dtNavMeshQuery& query,
                                const dtQueryFilter& filter);

    const float* getPos() const { return pos; }
    const float* getTarget() const { return target; }
    dtPolyRef getFirstPoly() const { return count ? first : 0; }
    dtPolyRef getLastPoly() const { return count ? path[std::size_t(count - 1)] : 0; }
    int getPathCount() const { return count; }
    const dtPolyRef* getPath() const { return path.data(); }

private:
    // Inside the first polygon: the walker is at `to` and the path's start stands.
    bool moveWithinFirst(const float* to, const dtNavMeshQuery& query);
    // After the path changed.
    void pathChanged();

    float pos[3] = {};
    float target[3] = {};
    int count = 0;
    // The path's first polygon and whether any polygon comes twice, kept beside the position so
    // that a move within the first polygon need not read the path.
    dtPolyRef first = 0;
    bool repeats = false;
    std::vector<dtPolyRef> path;  // maxPath long; the first `count` are the way
};

}  // namespace platform
