#include "platform/physics/collider.h"

#include "platform/app/app.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const { return getComponent<Rigidbody>(); }

void Collider::onEnable() { app().physics().add(*this); }

void Collider::onDisable() { app().physics().remove(*this); }

}  // namespace platform
