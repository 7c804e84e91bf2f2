#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"

namespace platform {

// The surface patterns of MeshTexture, made once at load as one mipmapped texture array (a layer
// per pattern, seamless, `size` texels square) so that the texture limit and anisotropic filtering
// of the quality settings change what the ground and the walls look like. Texels average about
// mid-grey: the lit pass doubles them, so a pattern keeps its shape's colour on the whole.
class ProceduralTextures {
public:
    static constexpr int size = 512;
    static constexpr int layers = 3;  // grass, stone, earth: MeshTexture minus one

    ProceduralTextures();
    ~ProceduralTextures();
    ProceduralTextures(const ProceduralTextures&) = delete;
    ProceduralTextures& operator=(const ProceduralTextures&) = delete;

    // RGBA texels of one pattern, row by row; the same for the same arguments.
    static std::vector<std::uint8_t> pattern(MeshTexture texture, int size);

    // Takes over the texture limit (each step drops the finest level, halving the texels) and the
    // anisotropic filtering mode; cheap when nothing changed.
    void apply(int masterTextureLimit, AnisotropicFiltering filtering);
    void bind(GLenum unit) const;

    int baseLevel() const { return base; }
    float anisotropy() const { return aniso; }

private:
    GLuint id = 0;
    int levels = 1;
    int base = -1;
    float aniso = -1;
    float maxAniso = 1;
};

}  // namespace platform
