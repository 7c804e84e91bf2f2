#pragma once

#include <btBulletCollisionCommon.h>

#include <optional>

namespace platform {

// A capsule in world space that holds a box, sphere or capsule collision object whole: the
// object's own capsule, a sphere's centre, or a box's long axis with the radius of its cross
// section. Two of them give a cheap lower bound on the gap between their objects; two capsules
// held inside the objects, an upper bound.
struct BoundingCapsule {
    btVector3 from, to;
    btScalar radius = 0;

    // Null for shapes it does not bound (compounds, meshes, planes...).
    static std::optional<BoundingCapsule> of(const btCollisionObject& object);
    // A capsule the object holds whole: the object's own sphere or capsule, or for a box (which
    // the narrow phase rounds by its margin) the long axis of its inner box, kept a ball's radius
    // from the ends, with that radius plus the margin, where the ball is as wide as the inner box's
    // narrowest side. Null where `of` is.
    static std::optional<BoundingCapsule> inside(const btCollisionObject& object);
    // At most the distance between the two objects the capsules hold (of `of`), or at least the
    // distance between two objects that hold them (of `inside`); negative when they overlap.
    static btScalar gap(const BoundingCapsule& a, const BoundingCapsule& b);
};

}  // namespace platform
