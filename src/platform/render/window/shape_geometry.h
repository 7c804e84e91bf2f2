#pragma once

#include <vector>

#include "platform/core/vector3.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

struct ShapeVertex {
    Vector3 position;
    Vector3 normal;
};

// Full for shapes seen up close; Low, with about a quarter of the triangles, for small ones.
enum class ShapeDetail { Full, Low };

// Triangles of the built-in shapes, each inside the unit cube around the origin, y up: a box of
// 1 × 1 × 1, a sphere 1 across, a capsule 1 tall and 0.5 across, a cylinder 1 tall and 1 across, a
// cone with a base 1 across at y = -0.5 and its tip at y = 0.5, a plane 1 × 1 at y = 0 seen from
// both sides. Every triangle winds so that (b - a) × (c - a) points along its outward normal.
class ShapeGeometry {
public:
    static std::vector<ShapeVertex> triangles(MeshShape shape, ShapeDetail detail = ShapeDetail::Full);
};

}  // namespace platform
