/*
 * Renders the casters' depth from the light into one square texture and describes the result for
 * the lit pass. The constructor makes the texture and a framebuffer around it; render() clears the
 * atlas, draws the meshes once per cascade into that cascade's tile and returns matrices, tile
 * rectangles and far distances under matching indices.
 */
#include "platform/render/window/shadow_map.h"

namespace platform {

ShadowMap::ShadowMap() {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // With the compare mode below, linear filtering blends the results of neighbouring depth
    // tests, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // The framebuffer has no colour attachment, so colour drawing and reading are turned off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

ShadowInputs ShadowMap::render(MeshPass& meshes, const std::vector<ShadowCascade>& cascades, float distance) {
    ShadowInputs in;
    if (cascades.empty()) return in;
    in.texture = texture;
    in.cascadeCount = int(std::min<std::size_t>(cascades.size(), 4));
    in.distance = distance;
    in.texel = 1.0f / size;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    // glClear respects the depth mask; with writes off, the previous depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light so that lit surfaces don't shadow
    // themselves.
    glPolygonOffset(1.5f, 2.0f);
    int tile = cascades.size() == 1 ? size : size / 2;
    for (int i = 0; i < in.cascadeCount; ++i) {
        // With tiles of 1024, cascade 3 lands at x = 1024, y = 1024 and its atlas rectangle is
        // {0.5, 0.5, 0.5, 0.5}.
        int x = (i % 2) * tile, y = (i / 2) * tile;
        glViewport(x, y, tile, tile);
        meshes.drawDepth(cascades[std::size_t(i)].lightViewProjection);
        in.matrices[std::size_t(i)] = cascades[std::size_t(i)].lightViewProjection;
        in.atlasRects[std::size_t(i)] = {float(x) / size, float(y) / size, float(tile) / size,
                                         float(tile) / size};
        in.farDistances[std::size_t(i)] = cascades[std::size_t(i)].farDistance;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return in;
}

}  // namespace platform
