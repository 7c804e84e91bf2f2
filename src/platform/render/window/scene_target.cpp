/*
 * Keeps an offscreen framebuffer with colour and depth renderbuffers, remade by bind() on demand
 * and copied to framebuffer 0 by resolveToWindow(). A frame binds, draws the scene, then resolves,
 * and the copy uses the size stored by the last bind(). The GL context must be current throughout,
 * also when the object is destroyed.
 */
#include "platform/render/window/scene_target.h"

namespace platform {

void SceneTarget::release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a second release harmless and tell bind() to build again.
    framebuffer = color = depth = 0;
}

void SceneTarget::bind(int width, int height, int samples) {
    if (width != w || height != h || samples != sampleCount || !framebuffer) {
        release();
        w = width;
        h = height;
        sampleCount = samples;
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
}

void SceneTarget::resolveToWindow() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles have the same size because GL rejects a scaling blit from a multisampled
    // buffer.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
