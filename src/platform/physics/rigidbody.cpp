/*
 * Holds what callers ask of a body until the physics world, a friend, steps. Set velocities
 * overwrite and show at once through the getters, while forces gather in one sum per mode.
 */
#include "platform/physics/rigidbody.h"

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/physics/physics_world.h"

namespace platform {

void Rigidbody::setVelocity(Vector3 v) {
    if (isKinematic) return;
    linear = v;
    // One flag covers both linear and angular velocity.
    velocitySet = true;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (isKinematic) return;
    angular = w;
    velocitySet = true;
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    // Mass is read at the step, so the mass-free modes are kept apart from the others until then.
    switch (mode) {
        case ForceMode::Force:
            // Calls add up: two of 10 N at mass 2 and a 0.02 s step give 20 × 0.02 ÷ 2 = 0.2 m/s.
            forceSum += force;
            break;
        case ForceMode::Impulse:
            impulseSum += force;
            break;
        case ForceMode::Acceleration:
            accelerationSum += force;
            break;
        case ForceMode::VelocityChange:
            velocityChangeSum += force;
            break;
    }
}

void Rigidbody::onEnable() { services().service<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() { services().service<PhysicsWorld>().remove(*this); }

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    // Velocities and pending sums are run-time state and stay unregistered.
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace platform
