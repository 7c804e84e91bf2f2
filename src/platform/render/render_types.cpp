/*
 * Adds MeshRenderer to the type registry under its own name.
 */
#include "platform/content/type_registry.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

void registerRenderTypes(TypeRegistry& types) { types.add<MeshRenderer>("MeshRenderer"); }

}  // namespace platform
