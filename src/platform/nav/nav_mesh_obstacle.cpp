/*
 * Enters the obstacle into the NavigationSystem when enabled and takes it out when disabled; the
 * carving itself waits for the system's next update.
 */
#include "platform/nav/nav_mesh_obstacle.h"

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/nav/navigation_system.h"

namespace platform {

void NavMeshObstacle::onEnable() { services().service<NavigationSystem>().add(*this); }

void NavMeshObstacle::onDisable() { services().service<NavigationSystem>().remove(*this); }

void NavMeshObstacle::describe(TypeBuilder<NavMeshObstacle>&) {}

}  // namespace platform
