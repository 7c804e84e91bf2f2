#pragma once

#include <epoxy/gl.h>

namespace platform {

// The offscreen colour and depth buffers the 3D scene is drawn into, multisampled when asked, so the
// sample count can change while the window stays; resolved onto the window's back buffer.
class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget() { release(); }
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // (Re)makes the buffers when the size or sample count changed, then binds them for drawing.
    void bind(int width, int height, int samples);
    // Copies the scene onto the window's framebuffer, resolving the samples.
    void resolveToWindow();
    int samples() const { return sampleCount; }

private:
    void release();

    GLuint framebuffer = 0, color = 0, depth = 0;
    int w = 0, h = 0, sampleCount = -1;
};

}  // namespace platform
