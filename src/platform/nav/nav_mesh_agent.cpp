/*
 * Records what the game asks of an agent and leaves the walking to the NavigationSystem, whose
 * step reads `asked` and `targetChanged`, takes the point onto the mesh and writes the result to
 * `target`.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/nav/navigation_system.h"

namespace platform {

namespace {
// A destination closer than this to the last one is the same request: the path is kept.
constexpr float samePointSq = 0.1f * 0.1f;
}  // namespace

void NavMeshAgent::setDestination(Vector3 point) {
    // Measured from `asked`, since the navigation step moves `target` onto the mesh. A dropped
    // repeat leaves `asked` alone, so small moves add up: 0.06 m is ignored, 0.12 m from the same
    // point is taken.
    if (asked && (point - *asked).sqrMagnitude() < samePointSq) return;
    asked = point;
    target = point;
    targetChanged = true;
}

void NavMeshAgent::resetPath() {
    asked.reset();
    target.reset();
    targetChanged = true;
}

void NavMeshAgent::warp(Vector3 position) { services().service<NavigationSystem>().warp(*this, position); }

void NavMeshAgent::onEnable() { services().service<NavigationSystem>().add(*this); }

void NavMeshAgent::onDisable() { services().service<NavigationSystem>().remove(*this); }

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("enabled", &NavMeshAgent::enabled);
}

}  // namespace platform
