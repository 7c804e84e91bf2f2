#pragma once

#include <btBulletCollisionCommon.h>

#include <optional>

namespace platform {

// A capsule in world space that holds a box, sphere or capsule collision object whole: the
// object's own capsule, a sphere's centre, or a box's long axis with the radius of its cross
// section. Two of them give a cheap lower bound on the gap between their objects.
struct BoundingCapsule {
    btVector3 from, to;
    btScalar radius = 0;

    // Null for shapes it does not bound (compounds, meshes, planes...).
    static std::optional<BoundingCapsule> of(const btCollisionObject& object);
    // At most the distance between the two objects the capsules hold; negative when they may meet.
    static btScalar gap(const BoundingCapsule& a, const BoundingCapsule& b);
};

}  // namespace platform
