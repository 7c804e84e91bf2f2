#include "platform/render/window/procedural_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

// Each pattern repeats without a seam, has detail down to single texels (what the texture limit
// takes away), and averages about mid-grey so that it keeps its shape's colour on the whole.
TEST(ProceduralTextures, PatternsTileHaveFineDetailAndKeepTheColourOnAverage) {
    const int n = 128;
    for (MeshTexture kind : {MeshTexture::Grass, MeshTexture::Stone, MeshTexture::Earth}) {
        auto t = ProceduralTextures::pattern(kind, n);
        ASSERT_EQ(t.size(), std::size_t(n * n * 4));
        auto green = [&](int x, int y) { return int(t[(std::size_t((y + n) % n) * n + std::size_t((x + n) % n)) * 4 + 1]); };
        double sum = 0, across = 0, seam = 0, neighbours = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                sum += green(x, y);
                neighbours += std::abs(green(x, y) - green(x + 1, y));
            }
        for (int y = 0; y < n; ++y) {
            seam += std::abs(green(n - 1, y) - green(0, y));
            across += std::abs(green(n / 2 - 1, y) - green(n / 2, y));
        }
        double mean = sum / (n * n) / 255;
        EXPECT_NEAR(mean, 0.5, 0.12) << int(kind);
        EXPECT_GT(neighbours / (n * n), 2.0) << int(kind) << ": flat";
        // The wrap-around step is no larger than an ordinary step inside the pattern.
        EXPECT_LT(seam, 2.5 * across + 4 * n) << int(kind);
        EXPECT_EQ(t, ProceduralTextures::pattern(kind, n)) << int(kind);
    }
}

}  // namespace
}  // namespace platform
