#pragma once

#include <vector>

#include "platform/core/vector3.h"

namespace platform {

class Collider;

// World-space triangles of colliders, as the navigation mesh builder takes them: vertices as
// (x, y, z) floats, triangles as index triples wound so that their normals face out of the shape.
struct ColliderGeometry {
    std::vector<float> vertices;
    std::vector<int> triangles;

    void add(const Collider& collider);
    int vertexCount() const { return int(vertices.size() / 3); }
    int triangleCount() const { return int(triangles.size() / 3); }
    Vector3 vertex(int i) const { return {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; }
};

}  // namespace platform
