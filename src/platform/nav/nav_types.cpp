/*
 * Registers the surface, obstacle and agent components with the type registry, each under a string
 * equal to its class name.
 */
#include "platform/content/type_registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"

namespace platform {

void registerNavigationTypes(TypeRegistry& types) {
    types.add<NavMeshSurface>("NavMeshSurface");
    types.add<NavMeshObstacle>("NavMeshObstacle");
    types.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace platform
