/*
 * Works out a collision object's world-space bounds by switching on its shape type, then widens
 * them equally on both sides. Callers must check the result: on false, `out` has not been written.
 */
#include "platform/physics/shape_bounds.h"

namespace platform {

bool ShapeBounds::of(const btCollisionObject& object, ShapeBounds& out) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& at = object.getWorldTransform();
    switch (shape->getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE:
            // The qualified name binds the call at compile time, skipping virtual dispatch.
            static_cast<const btCapsuleShape*>(shape)->btCapsuleShape::getAabb(at, out.min, out.max);
            break;
        case BOX_SHAPE_PROXYTYPE: {
            auto* box = static_cast<const btBoxShape*>(shape);
            btTransformAabb(box->getHalfExtentsWithoutMargin(), box->getMarginNV(), at, out.min, out.max);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            // A Bullet sphere's margin is its whole scaled radius, so it serves as the half extent
            // on each axis, and rotation can be ignored.
            btScalar margin = static_cast<const btSphereShape*>(shape)->btSphereShape::getMargin();
            btVector3 extent(margin, margin, margin);
            out.min = at.getOrigin() - extent;
            out.max = at.getOrigin() + extent;
            break;
        }
        default:
            return false;
    }
    // Bullet widens every object's bounds by the distance at which contacts are kept.
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    out.min -= threshold;
    out.max += threshold;
    return true;
}

}  // namespace platform
