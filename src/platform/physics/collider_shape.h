#pragma once

#include "platform/core/vector3.h"

namespace platform {

// A collider's form in its object's own axes, before the object's scale: what the physics world
// and the navigation mesh builder each turn into their own geometry.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Plane };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::one();  // box: full extents; plane: x and z extents
    float radius = 0.5f;            // sphere and capsule
    float height = 2;               // capsule, end to end, caps included
    int axis = 1;                   // capsule: 0 x, 1 y, 2 z

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform
