/*
 * Reads the window's back buffer into memory, turns the rows over, makes the pixels opaque and has
 * stb_image_write encode them as PNG. Call it with the GL context current and before the buffers
 * are swapped, since a swap leaves the back buffer undefined.
 */
#include "platform/render/window/screenshot.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

std::string Screenshot::write(const std::filesystem::path& file, int width, int height) {
    if (width <= 0 || height <= 0) return "the window has no size";
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows arrive without padding, as the stride of width * 4 below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom up; the file's run top down. The window's alpha means nothing in a picture.
    std::vector<std::uint8_t> rows(pixels.size());
    std::size_t stride = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 takes source row 2 and output row 2 takes source row 0.
        const std::uint8_t* src = pixels.data() + std::size_t(height - 1 - y) * stride;
        std::uint8_t* dst = rows.data() + std::size_t(y) * stride;
        for (std::size_t i = 0; i < stride; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rows.data(), int(stride)))
        return "cannot write " + file.string();
    return {};
}

}  // namespace platform
