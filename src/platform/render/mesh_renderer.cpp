/*
 * Gives the mesh shapes and textures their text names and lists the fields of MeshRenderer for the
 * type registry.
 */
#include "platform/render/mesh_renderer.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/type_registry.h"

namespace platform {

template <>
struct EnumNames<MeshShape> {
    // The array size must equal the number of rows: a spare row would be an empty name standing
    // for Box, the enumerator with value 0.
    static constexpr std::array<std::pair<std::string_view, MeshShape>, 6> table{
        {{"box", MeshShape::Box},
         {"sphere", MeshShape::Sphere},
         {"capsule", MeshShape::Capsule},
         {"cylinder", MeshShape::Cylinder},
         {"cone", MeshShape::Cone},
         {"plane", MeshShape::Plane}}};
};

template <>
struct EnumNames<MeshTexture> {
    static constexpr std::array<std::pair<std::string_view, MeshTexture>, 4> table{
        {{"none", MeshTexture::None},
         {"grass", MeshTexture::Grass},
         {"stone", MeshTexture::Stone},
         {"earth", MeshTexture::Earth}}};
};

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    // These strings are the names the fields are registered under, so they are spelled apart from
    // the C++ members.
    t.field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("enabled", &MeshRenderer::enabled)
        .field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace platform
