/*
 * Reduces simple collision shapes to a world-space segment with a radius, so that the gap between
 * two objects becomes one segment distance less two radii. One capsule encloses the object and the
 * other lies within it; they differ for boxes, while spheres and capsules serve as both. Shapes of
 * other kinds give no capsule, which callers must handle.
 */
#include "platform/physics/bounding_capsule.h"

#include <algorithm>

namespace platform {
namespace {

// Squared distance between the segments [p1, q1] and [p2, q2] (closest points of two segments,
// clamped to both).
btScalar segmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    const btScalar tiny = 1e-12f;
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    // A segment this short is treated as a point, which keeps the divisions below away from zero;
    // a sphere always arrives this way.
    if (a <= tiny && e <= tiny) return r.length2();
    if (a <= tiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= tiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2);
            btScalar denom = a * e - b * b;
            // For parallel segments the denominator vanishes and s starts at 0; t is then solved
            // for that s.
            s = denom > tiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            // When t leaves its segment it is pinned to the nearer end, and s must be solved again
            // for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

}  // namespace

std::optional<BoundingCapsule> BoundingCapsule::of(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& at = object.getWorldTransform();
    btVector3 half(0, 0, 0);
    btScalar radius = 0;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            radius = static_cast<const btSphereShape*>(shape)->getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* capsule = static_cast<const btCapsuleShape*>(shape);
            // Bullet's half height leaves out the caps, so it reaches exactly to the cap centres.
            half[capsule->getUpAxis()] = capsule->getHalfHeight();
            radius = capsule->getRadius();
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            // The margin lies inside the box's extents, so the extents hold the whole shape.
            btVector3 extents = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // The radius is the half diagonal of the cross section, so the corners are held. Half
            // extents (3, 1, 2) give ends at x = ±3 and radius sqrt(1 + 4), about 2.24.
            int axis = extents.maxAxis();
            half[axis] = extents[axis];
            extents[axis] = 0;
            radius = extents.length();
            break;
        }
        default:
            return std::nullopt;
    }
    return BoundingCapsule{at * -half, at * half, radius};
}

std::optional<BoundingCapsule> BoundingCapsule::inside(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return of(object);
    auto* box = static_cast<const btBoxShape*>(shape);
    btVector3 inner = box->getHalfExtentsWithoutMargin();
    int axis = inner.maxAxis();
    // Inner half extents (3, 1, 2) give a ball of radius 1 and ends at x = ±2, so the ball stops
    // at the box's end, x = 3. A cube leaves just a ball.
    btScalar across = std::min(inner[(axis + 1) % 3], inner[(axis + 2) % 3]);
    btVector3 half(0, 0, 0);
    half[axis] = std::max(btScalar(0), inner[axis] - across);
    const btTransform& at = object.getWorldTransform();
    return BoundingCapsule{at * -half, at * half, across + box->getMarginNV()};
}

btScalar BoundingCapsule::gap(const BoundingCapsule& a, const BoundingCapsule& b) {
    return btSqrt(segmentDistance2(a.from, a.to, b.from, b.to)) - a.radius - b.radius;
}

}  // namespace platform
