#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector3.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/window/gl_program.h"
#include "platform/render/window/matrix4.h"
#include "platform/render/window/procedural_textures.h"

namespace platform {

class Scene;

// Per draw: the shadow atlas and how the lit pass reads it.
struct ShadowInputs {
    GLuint texture = 0;
    int cascadeCount = 0;  // 0: no shadows
    std::array<Matrix4, 4> matrices{};
    std::array<std::array<float, 4>, 4> atlasRects{};  // x, y, width, height in 0..1
    std::array<float, 4> farDistances{};
    float distance = 0;
    float texel = 1.0f / 2048;
};

struct Lighting {
    Vector3 toLight{0, 1, 0};
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    Vector3 eye;
    Vector3 eyeForward{0, 0, 1};
};

// Draws every enabled MeshRenderer on an active object, one instanced draw per shape: a depth pass
// for the light's shadow maps and the lit pass. Colours with alpha below 1 are blended after the
// opaque ones and cast no shadow.
class MeshPass {
public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Shapes smaller than this on screen, in pixels, are drawn with fewer triangles.
    static constexpr float lowDetailPixels = 24;

    // Gathers the frame's renderers, seen from `eye`, where one unit at one metre covers
    // `pixelsPerUnitAtOneMetre` pixels; returns how many there are.
    std::size_t collect(const Scene& scene, Vector3 eye, float pixelsPerUnitAtOneMetre);
    void drawDepth(const Matrix4& lightViewProjection);
    void drawLit(const Matrix4& viewProjection, const Lighting& lighting, const ShadowInputs& shadows,
                 const ProceduralTextures& surfaces);

private:
    struct Instance {
        float position[3];
        float rotation[4];
        float scale[3];
        float color[4];
        float texture;  // MeshTexture as a number; 0 untextured
    };
    struct Batch {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei vertexCount = 0;
        std::vector<Instance> opaque, blended;
        std::size_t casters = 0;  // the first `casters` opaque instances cast shadows
    };
    void upload(Batch& b, const std::vector<Instance>& list);

    static constexpr int shapeCount = 6;
    static constexpr int batchCount = 2 * shapeCount;
    // Full detail of each shape, then low detail.
    std::array<Batch, batchCount> batches;
    std::vector<Instance> inView;  // scratch: the casters one shadow map sees
    GlProgram lit;
    GlProgram depth;
};

}  // namespace platform
