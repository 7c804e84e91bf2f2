#pragma once

#include <epoxy/gl.h>

#include <array>
#include <filesystem>

#include "platform/render/window/gl_program.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace platform {

class Log;

// Dear ImGui used only for its draw lists and font atlas: one context per renderer, the DejaVu font
// baked at a few sizes, and a small GL 3 drawer for the finished lists.
class ImGuiGlBackend {
public:
    static constexpr std::array<float, 3> bakedSizes{16, 30, 56};

    ImGuiGlBackend(const std::filesystem::path& fontFile, Log& log);
    ~ImGuiGlBackend();
    ImGuiGlBackend(const ImGuiGlBackend&) = delete;
    ImGuiGlBackend& operator=(const ImGuiGlBackend&) = delete;

    // The baked font that draws `pixels` high text best.
    ImFont* font(float pixels) const;

    // Starts a frame of `width` × `height` pixels; the returned list is drawn in the order filled.
    ImDrawList& beginFrame(int width, int height);
    // Draws the frame's lists into the bound framebuffer.
    void endFrame();

private:
    ImGuiContext* context = nullptr;
    std::array<ImFont*, 3> fonts{};
    GLuint fontTexture = 0, vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GlProgram program;
    int frameWidth = 1, frameHeight = 1;
};

}  // namespace platform
