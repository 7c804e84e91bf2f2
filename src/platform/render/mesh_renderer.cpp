#include "platform/render/mesh_renderer.h"

#include "platform/content/type_registry.h"

namespace platform {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("enabled", &MeshRenderer::enabled)
        .field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace platform
