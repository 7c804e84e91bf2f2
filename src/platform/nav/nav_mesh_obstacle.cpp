#include "platform/nav/nav_mesh_obstacle.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/nav/navigation_system.h"

namespace platform {

void NavMeshObstacle::onEnable() { app().navigation().add(*this); }

void NavMeshObstacle::onDisable() { app().navigation().remove(*this); }

void NavMeshObstacle::describe(TypeBuilder<NavMeshObstacle>&) {}

}  // namespace platform
