/*
 * Supplies the capsule's unscaled measurements as a ColliderShape, and binds its own and inherited
 * fields to names.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/content/type_registry.h"

namespace platform {

// An unusable direction is replaced in the returned shape alone: 5 yields axis 1, while the field
// keeps 5.
ColliderShape CapsuleCollider::shape() const {
    return {.kind = ColliderShape::Kind::Capsule,
            .center = center,
            .radius = radius,
            .height = height,
            .axis = direction >= 0 && direction <= 2 ? direction : 1};
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center)
        .field("collisionGroup", &CapsuleCollider::collisionGroup)
        .field("collisionMask", &CapsuleCollider::collisionMask)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

}  // namespace platform
