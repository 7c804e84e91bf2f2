/*
 * Ties a collider's membership of the PhysicsWorld service to its enable and disable callbacks;
 * the attached body is looked up on every call, not cached.
 */
#include "platform/physics/collider.h"

#include "platform/core/service_directory.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const { return getComponent<Rigidbody>(); }

void Collider::onEnable() { services().service<PhysicsWorld>().add(*this); }

void Collider::onDisable() { services().service<PhysicsWorld>().remove(*this); }

}  // namespace platform
