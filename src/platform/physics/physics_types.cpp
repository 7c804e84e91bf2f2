/*
 * Enters the concrete colliders and Rigidbody in the type registry under fixed names. Collider
 * itself is not added: its shape() is pure virtual, so it cannot be instantiated.
 */
#include "platform/content/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/plane_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace platform {

void registerPhysicsTypes(TypeRegistry& types) {
    types.add<BoxCollider>("BoxCollider");
    types.add<SphereCollider>("SphereCollider");
    types.add<CapsuleCollider>("CapsuleCollider");
    types.add<PlaneCollider>("PlaneCollider");
    types.add<Rigidbody>("Rigidbody");
}

}  // namespace platform
