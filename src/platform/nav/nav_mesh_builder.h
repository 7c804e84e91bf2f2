#pragma once

#include <memory>
#include <vector>

#include "platform/core/vector3.h"
#include "platform/nav/collider_geometry.h"

class dtNavMesh;

namespace platform {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float maxSlope = 45;
    float stepHeight = 0.4f;
    float cellSize = 0.25f;
};

// A footprint cut out of the mesh: a convex outline in x-z and the heights it spans.
struct NavCarve {
    std::vector<float> outline;  // (x, y, z) per corner; y unused
    float minY = 0, maxY = 0;
    Vector3 lo, hi;  // bounds of the outline

    static NavCarve around(const ColliderGeometry& geometry, float below);
};

// Makes a tiled navigation mesh from walkable triangles and carved footprints. The tile grid is
// fixed by the walkable geometry at construction, so single tiles can be rebuilt later when the
// carving changes.
class NavMeshBuilder {
public:
    NavMeshBuilder(ColliderGeometry walkable, NavBuildSettings settings);
    ~NavMeshBuilder();

    // Null when there is nothing walkable.
    NavMeshPtr build(const std::vector<NavCarve>& carves);
    // Rebuilds the tiles of `mesh` that overlap [lo, hi] in x-z.
    void rebuild(dtNavMesh& mesh, const std::vector<NavCarve>& carves, Vector3 lo, Vector3 hi);
    const NavBuildSettings& settings() const { return config; }
    // Bounds of the walkable geometry.
    Vector3 lower() const { return {bmin[0], bmin[1], bmin[2]}; }
    Vector3 upper() const { return {bmax[0], bmax[1], bmax[2]}; }

private:
    std::vector<unsigned char> buildTile(int tx, int tz, const std::vector<NavCarve>& carves);

    ColliderGeometry input;
    NavBuildSettings config;
    std::vector<float> triangleBounds;  // min x, min z, max x, max z per triangle
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    int tileCells = 64;
    bool empty = true;
};

}  // namespace platform
