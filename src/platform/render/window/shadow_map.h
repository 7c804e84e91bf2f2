#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/render/window/mesh_pass.h"
#include "platform/render/window/shadow_cascades.h"

namespace platform {

// The directional light's depth atlas: one map over the whole of it, or two or four cascades in
// its quarters.
class ShadowMap {
public:
    static constexpr int size = 2048;

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Renders the casters into the atlas; the result says how the lit pass reads it. Leaves the
    // framebuffer binding and viewport for the caller to restore.
    ShadowInputs render(MeshPass& meshes, const std::vector<ShadowCascade>& cascades, float distance);

private:
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

}  // namespace platform
