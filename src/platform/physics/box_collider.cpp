/*
 * Supplies the box's unscaled centre and size as a ColliderShape, and binds its fields, those
 * inherited from Collider included, to names through the type builder.
 */
#include "platform/physics/box_collider.h"

#include "platform/content/type_registry.h"

namespace platform {

ColliderShape BoxCollider::shape() const {
    return {.kind = ColliderShape::Kind::Box, .center = center, .size = size};
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center)
        .field("collisionGroup", &BoxCollider::collisionGroup)
        .field("collisionMask", &BoxCollider::collisionMask)
        .field("size", &BoxCollider::size);
}

}  // namespace platform
