/*
 * Builds the shape afresh from the current center on each call and registers the collider's fields
 * by name.
 */
#include "platform/physics/plane_collider.h"

#include "platform/content/type_registry.h"

namespace platform {

ColliderShape PlaneCollider::shape() const {
    // Size y is 0: the solid metre below the face is not part of it.
    return {.kind = ColliderShape::Kind::Plane, .center = center, .size = {1, 0, 1}};
}

void PlaneCollider::describe(TypeBuilder<PlaneCollider>& t) {
    t.field("isTrigger", &PlaneCollider::isTrigger)
        .field("center", &PlaneCollider::center)
        .field("collisionGroup", &PlaneCollider::collisionGroup)
        .field("collisionMask", &PlaneCollider::collisionMask);
}

}  // namespace platform
