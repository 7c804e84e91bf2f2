/*
 * Draws the interface that Dear ImGui builds as lists of triangles, using its own GL program, font
 * texture and buffers. The constructor bakes the fonts into one atlas and uploads it; a frame then
 * runs as beginFrame, filling of the returned list, and endFrame, which turns ImGui's lists into
 * GL draw calls. endFrame reuses the size stored by beginFrame for the viewport, the projection
 * and the clip rectangles, so the two belong in pairs. A GL context must be current throughout,
 * the destructor included.
 */
#include "platform/render/window/imgui_gl_backend.h"

#include <imgui.h>

#include <cstddef>
#include <fstream>

#include "platform/core/log.h"

namespace platform {

namespace {
// Positions arrive in pixels with y growing downwards, so y is flipped on the way to clip space.
// On an 800 by 600 screen the point (200, 150) becomes (-0.5, 0.5).
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* fragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";
}  // namespace

ImGuiGlBackend::ImGuiGlBackend(const std::filesystem::path& fontFile, Log& log)
    : program("interface", vertexSource, fragmentSource) {
    // ImGui keeps one global current context. It is remembered here and put back at the end, so
    // making this backend does not take over from a context already in use.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names stop ImGui from writing its settings and log files to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    bool haveFile = std::ifstream(fontFile).good();
    if (!haveFile) log.write("Font " + fontFile.string() + " not found; using the built-in font");
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 2;
        if (haveFile) {
            fonts[i] = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), bakedSizes[i], &config,
                                                    io.Fonts->GetGlyphRangesDefault());
        } else {
            config.SizePixels = bakedSizes[i];
            fonts[i] = io.Fonts->AddFontDefault(&config);
        }
    }
    // The pixels belong to the atlas, so they must be uploaded before ClearTexData frees them.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL texture name itself serves as ImGui's texture id; endFrame casts it back to bind it.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture)));
    io.Fonts->ClearTexData();

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four packed bytes; GL_TRUE scales them to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    ImGui::SetCurrentContext(previous ? previous : context);
}

ImGuiGlBackend::~ImGuiGlBackend() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &fontTexture);
    // Compared before the destruction, while the pointer is still valid; a different current
    // context stays current.
    bool wasCurrent = ImGui::GetCurrentContext() == context;
    ImGui::DestroyContext(context);
    if (wasCurrent) ImGui::SetCurrentContext(nullptr);
}

ImFont* ImGuiGlBackend::font(float pixels) const {
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (pixels <= bakedSizes[i] * 1.15f) return fonts[i];
    return fonts.back();
}

ImDrawList& ImGuiGlBackend::beginFrame(int width, int height) {
    ImGui::SetCurrentContext(context);
    // A window without area counts as one pixel, since the shader divides by the screen size.
    frameWidth = width > 0 ? width : 1;
    frameHeight = height > 0 ? height : 1;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(frameWidth), float(frameHeight));
    // A fixed step is enough for lists that do not depend on time; ImGui wants a positive one.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    return *ImGui::GetBackgroundDrawList();
}

void ImGuiGlBackend::endFrame() {
    ImGui::SetCurrentContext(context);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    glViewport(0, 0, frameWidth, frameHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    program.use();
    glUniform2f(program.uniform("uScreen"), float(frameWidth), float(frameHeight));
    glUniform1i(program.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The index buffer binding is part of the vertex array's state, so the array has to be bound
    // first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (int n = 0; data && n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(list->IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx)), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            ImVec4 clip = cmd.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // ImGui measures clip rectangles from the top, GL from the bottom. With a frame height
            // of 600, a clip from y 100 to 250 starts at 600 - 250 = 350 and is 150 high. Empty
            // rectangles were skipped above, because GL rejects a negative size.
            glScissor(int(clip.x), int(float(frameHeight) - clip.w), int(clip.z - clip.x),
                      int(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // IdxOffset counts indices and is turned into bytes; VtxOffset is added to each index,
            // which lets a list hold more vertices than a 16-bit index can reach.
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                     GLint(cmd.VtxOffset));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform
