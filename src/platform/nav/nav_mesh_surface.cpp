#include "platform/nav/nav_mesh_surface.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/nav/navigation_system.h"

namespace platform {

void NavMeshSurface::onEnable() { app().navigation().add(*this); }

void NavMeshSurface::onDisable() { app().navigation().remove(*this); }

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("maxSlope", &NavMeshSurface::maxSlope)
        .field("stepHeight", &NavMeshSurface::stepHeight)
        .field("cellSize", &NavMeshSurface::cellSize);
}

}  // namespace platform
