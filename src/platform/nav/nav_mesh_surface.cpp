/*
 * Enters a surface into the NavigationSystem and takes it out again. Either call marks the
 * surfaces as changed, so the next update makes the whole mesh anew rather than just the tiles
 * under this one.
 */
#include "platform/nav/nav_mesh_surface.h"

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/nav/navigation_system.h"

namespace platform {

void NavMeshSurface::onEnable() { services().service<NavigationSystem>().add(*this); }

void NavMeshSurface::onDisable() { services().service<NavigationSystem>().remove(*this); }

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("maxSlope", &NavMeshSurface::maxSlope)
        .field("stepHeight", &NavMeshSurface::stepHeight)
        .field("cellSize", &NavMeshSurface::cellSize);
}

}  // namespace platform
