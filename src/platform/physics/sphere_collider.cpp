/*
 * Describes a sphere collider as a plain shape value and registers its fields, inherited ones
 * included, under string names.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/content/type_registry.h"

namespace platform {

ColliderShape SphereCollider::shape() const {
    // Center and radius are passed on as stored; no scale is applied here.
    return {.kind = ColliderShape::Kind::Sphere, .center = center, .radius = radius};
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center)
        .field("collisionGroup", &SphereCollider::collisionGroup)
        .field("collisionMask", &SphereCollider::collisionMask)
        .field("radius", &SphereCollider::radius);
}

}  // namespace platform
