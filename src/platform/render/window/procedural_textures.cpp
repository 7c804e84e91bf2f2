/*
 * Computes the grass, stone and earth patterns on the CPU and keeps them as the layers of one GL
 * texture array. A chain of small functions does the work: a hash gives repeatable random numbers,
 * noise blends them, fbm stacks noise, and each pattern mixes these into a brightness with a
 * slight tint. The constructor runs the patterns once and builds the mip levels; afterwards apply
 * changes only how the array is sampled, and bind hands it to the mesh shader. The same inputs
 * give the same texels on each run.
 */
#include "platform/render/window/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Anisotropic filtering is an extension before GL 4.6; the constants are the same.
constexpr GLenum maxAnisotropy = 0x84FE;     // GL_TEXTURE_MAX_ANISOTROPY_EXT
constexpr GLenum maxAnisotropyCap = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT

// Relies on unsigned arithmetic wrapping around on overflow. Different seeds give unrelated values
// for the same cell, so each use below passes its own.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits, which a float holds exactly, and maps them to 0..1 with both ends
// included.
float unit(std::uint32_t h) { return float(h & 0xffffff) / float(0xffffff); }

// Value noise on a lattice of `period` cells across the texture, so that it wraps seamlessly.
float noise(float u, float v, int period, std::uint32_t seed) {
    // With a period of 8, u = 0.99 falls at 7.92, between lattice points 7 and 8; the modulo below
    // turns 8 into 0, the point where the next repeat begins.
    float x = u * float(period), y = v * float(period);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) {
        return unit(hash(std::uint32_t((i % period + period) % period), std::uint32_t((j % period + period) % period),
                         seed));
    };
    // The smoothed weights have zero slope at both ends of a cell, so no creases show along the
    // lattice lines; 0.25 becomes about 0.156.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Each octave doubles the lattice and halves the weight. Four octaves from period 8 use 8, 16, 32
// and 64 cells with weights adding up to 0.9375, and dividing by that sum keeps the result in
// 0..1.
float fbm(float u, float v, int period, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * noise(u, v, period << o, seed + std::uint32_t(o));
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

struct Texel {
    float r, g, b;
};

// Short blades over a mottled ground: fine detail that blurs visibly at a lower texture limit.
Texel grass(float u, float v) {
    float ground = fbm(u, v, 8, 4, 11);
    float blades = noise(u * 1.0f, v * 0.35f, 160, 12);  // stretched: blades stand upright
    float tufts = fbm(u, v, 32, 2, 13);
    // The sum ranges from 0.27 to 0.81. The mesh shader doubles what it samples, so values near
    // 0.5 leave a shape's own colour almost unchanged.
    float value = 0.27f + 0.2f * ground + 0.24f * blades * blades + 0.1f * tufts;
    return {value * 0.95f, value * 1.02f, value * 0.9f};
}

// Courses of dressed blocks, each its own shade, in darker mortar.
Texel stone(float u, float v, int size) {
    const int courses = 8, blocksPerCourse = 4;
    float y = v * float(courses);
    int course = int(std::floor(y));
    // Every second course is shifted by half a block. The number of courses is even, so the shift
    // also alternates correctly across the top and bottom edges.
    float x = u * float(blocksPerCourse) + (course % 2 ? 0.5f : 0.0f);
    int block = int(std::floor(x));
    float fx = x - float(block), fy = y - float(course);
    // The joint takes 2.5 texels from each side of a block at any texture size. At 1024 a block is
    // 256 texels wide, and 2.5 * 4 / 1024 is 2.5 of those 256.
    float mortarX = 2.5f * float(blocksPerCourse) / float(size), mortarY = 2.5f * float(courses) / float(size);
    bool mortar = fx < mortarX || fx > 1 - mortarX || fy < mortarY || fy > 1 - mortarY;
    float grain = fbm(u, v, 16, 4, 21);
    if (mortar) {
        float value = 0.24f + 0.1f * grain;
        return {value, value, value};
    }
    // In a shifted course, block 4 at the right edge is the other half of block 0 at the left, so
    // the modulo gives both the same shade.
    float shade = unit(hash(std::uint32_t((block % blocksPerCourse + blocksPerCourse) % blocksPerCourse),
                            std::uint32_t(course), 22));
    float pits = noise(u, v, 128, 23);
    float value = 0.4f + 0.16f * shade + 0.16f * grain - 0.08f * (pits > 0.8f ? 1.0f : 0.0f);
    // The upper edge of each block catches the light, the lower one is in shadow.
    value += 0.05f * (fy > 0.85f ? 1.0f : fy < 0.15f ? -1.0f : 0.0f);
    return {value * 1.03f, value, value * 0.95f};
}

// Packed earth with pebbles and the ruts of many feet.
Texel earth(float u, float v) {
    float mottling = fbm(u, v, 4, 5, 31);
    // Six whole waves fit across the texture, so the ruts meet at the edges; the noise bends them
    // sideways by up to 0.04 of the width.
    float ruts = 0.5f + 0.5f * std::sin((u + 0.04f * noise(u, v, 4, 32)) * 2 * 3.14159265f * 6);
    float value = 0.36f + 0.24f * mottling + 0.06f * ruts;
    const int cells = 48;
    float cx = u * cells, cy = v * cells;
    int ix = int(std::floor(cx)), iy = int(std::floor(cy));
    std::uint32_t h = hash(std::uint32_t(ix % cells), std::uint32_t(iy % cells), 33);
    // Only cells whose hash passes 0.72 hold a pebble. Its centre is kept in the middle half of
    // the cell, from 0.25 to 0.75 on each axis.
    if (unit(h) > 0.72f) {
        float px = float(ix) + 0.25f + 0.5f * unit(h >> 3), py = float(iy) + 0.25f + 0.5f * unit(h >> 7);
        float r = 0.18f + 0.16f * unit(h >> 11);
        float d = std::hypot(cx - px, cy - py);
        if (d < r) value += (unit(h >> 15) > 0.5f ? 0.18f : -0.14f) * (1 - d / r * 0.5f);
    }
    return {value * 1.04f, value, value * 0.92f};
}

// Clamps before converting, because a float outside the byte's range has no defined result; adding
// 0.5 rounds to nearest, so 0.5 gives 128.
std::uint8_t byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

}  // namespace

// Needs no GL. Any other texture kind gives flat mid-grey, which the shader's doubling turns to
// nearly white.
std::vector<std::uint8_t> ProceduralTextures::pattern(MeshTexture texture, int n) {
    std::vector<std::uint8_t> out(std::size_t(n) * std::size_t(n) * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at texel centres: for n = 4 these are 0.125, 0.375, 0.625 and 0.875, so the
            // step across the seam equals the steps inside.
            float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
            Texel t = texture == MeshTexture::Grass   ? grass(u, v)
                      : texture == MeshTexture::Stone ? stone(u, v, n)
                      : texture == MeshTexture::Earth ? earth(u, v)
                                                      : Texel{0.5f, 0.5f, 0.5f};
            std::uint8_t* p = &out[(std::size_t(y) * std::size_t(n) + std::size_t(x)) * 4];
            p[0] = byte(t.r);
            p[1] = byte(t.g);
            p[2] = byte(t.b);
            p[3] = 255;
        }
    return out;
}

ProceduralTextures::ProceduralTextures() {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    while ((size >> levels) > 0) ++levels;
    // Storage for all levels is fixed here, so the count must be known first. For a size of 512
    // the loop above stops at 10, which covers 512 down to 1.
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, size, size, layers);
    // The order is shared with the mesh pass: its shader subtracts 1 from the texture number to
    // get the layer, and its repeat scales are listed the same way.
    const MeshTexture kinds[layers] = {MeshTexture::Grass, MeshTexture::Stone, MeshTexture::Earth};
    for (int layer = 0; layer < layers; ++layer) {
        std::vector<std::uint8_t> texels = pattern(kinds[layer], size);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        texels.data());
    }
    // The smaller levels are computed from level 0, so all layers must be filled before this.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Asking for the limit without the extension would raise a GL error, so maxAniso then keeps
    // its initial value.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(maxAnisotropyCap, &maxAniso);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

ProceduralTextures::~ProceduralTextures() { glDeleteTextures(1, &id); }

// The limit becomes the finest mip level that may be sampled: 1 halves a texture's resolution and
// 2 quarters it. Clamping leaves at least the last level usable.
void ProceduralTextures::apply(int masterTextureLimit, AnisotropicFiltering filtering) {
    int wantBase = std::clamp(masterTextureLimit, 0, levels - 1);
    // Enable leaves the choice to each texture, as a game would: these ask for a moderate 4x.
    float wantAniso = filtering == AnisotropicFiltering::Disable  ? 1.0f
                      : filtering == AnisotropicFiltering::Enable ? std::min(4.0f, maxAniso)
                                                                  : maxAniso;
    // Unchanged settings return here, so calling this every frame costs no GL work.
    if (wantBase == base && wantAniso == aniso) return;
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, wantBase);
    // The parameter is set only where the driver offers more than 1; elsewhere GL may not know it.
    if (maxAniso > 1) glTexParameterf(GL_TEXTURE_2D_ARRAY, maxAnisotropy, wantAniso);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    base = wantBase;
    aniso = wantAniso;
}

// Leaves the given unit active, so a caller that goes on to bind other textures must select its
// own unit again.
void ProceduralTextures::bind(GLenum unit) const {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
}

}  // namespace platform
