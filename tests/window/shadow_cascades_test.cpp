/*
 * Checks how the shadow distance is split into cascades and how each cascade's light projection is
 * fitted to its part of the camera's view. The fitting tests share one camera and one light
 * direction. They test the resulting matrices by projecting points or comparing scale, not by
 * drawing.
 */
#include "platform/render/window/shadow_cascades.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

ViewFrustum battleView() {
    ViewFrustum v;
    v.position = {0, 55, -88};
    v.rotation = Quaternion::euler(40, 0, 0);
    v.aspect = 16.0f / 9.0f;
    return v;
}

const Vector3 sun = Quaternion::euler(50, -30, 0) * Vector3::forward();

// Counts other than 2 and 4 give a single cascade over the whole distance. Two cascades split at a
// third, so 60 gives 20 and 60.
TEST(ShadowCascades, SplitTheShadowDistanceByCount) {
    EXPECT_EQ(ShadowCascades::splits(0, 60), std::vector<float>{60});
    EXPECT_EQ(ShadowCascades::splits(3, 60), std::vector<float>{60});
    auto two = ShadowCascades::splits(2, 60);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0], 20);
    EXPECT_FLOAT_EQ(two[1], 60);
    auto four = ShadowCascades::splits(4, 60);
    ASSERT_EQ(four.size(), 4u);
    for (std::size_t i = 1; i < four.size(); ++i) EXPECT_LT(four[i - 1], four[i]);
    EXPECT_FLOAT_EQ(four.back(), 60);
}

TEST(ShadowCascades, EveryCascadeSeesItsWholeSlice) {
    for (ShadowProjection p : {ShadowProjection::CloseFit, ShadowProjection::StableFit})
        for (int count : {0, 2, 4}) {
            ViewFrustum view = battleView();
            auto cascades = ShadowCascades::fit(view, sun, 100, count, p, 1024);
            ASSERT_EQ(cascades.size(), std::size_t(count == 0 ? 1 : count));
            // The slices join up: the first starts at the near plane, and each later one where the
            // one before it ended.
            float from = view.nearPlane;
            for (const ShadowCascade& c : cascades) {
                for (Vector3 corner : view.corners(from, c.farDistance)) {
                    // A point is inside the cascade when each coordinate lies from -1 to 1; the
                    // extra 0.0001 allows for rounding.
                    Vector3 clip = c.lightViewProjection.transformPoint(corner);
                    EXPECT_LE(std::abs(clip.x), 1.0001f);
                    EXPECT_LE(std::abs(clip.y), 1.0001f);
                    EXPECT_LE(std::abs(clip.z), 1.0001f);
                }
                from = c.farDistance;
            }
        }
}

TEST(ShadowCascades, StableFitKeepsItsSizeAsTheCameraTurns) {
    ViewFrustum a = battleView(), b = battleView();
    // The cameras differ by a 25 degree turn alone, so any change in size comes from the turn.
    b.rotation = Quaternion::euler(40, 25, 0);
    auto ca = ShadowCascades::fit(a, sun, 80, 2, ShadowProjection::StableFit, 1024);
    auto cb = ShadowCascades::fit(b, sun, 80, 2, ShadowProjection::StableFit, 1024);
    for (std::size_t i = 0; i < ca.size(); ++i) {
        // The length of the first row is 2 / the width the cascade covers.
        Vector3 ax{ca[i].lightViewProjection.at(0, 0), ca[i].lightViewProjection.at(0, 1),
                   ca[i].lightViewProjection.at(0, 2)};
        // The row's fourth entry is left out of both vectors, as it holds the shift and not the
        // scale. A cascade 40 units wide gives a length of 2 / 40 = 0.05.
        Vector3 bx{cb[i].lightViewProjection.at(0, 0), cb[i].lightViewProjection.at(0, 1),
                   cb[i].lightViewProjection.at(0, 2)};
        EXPECT_NEAR(ax.magnitude(), bx.magnitude(), 1e-6f);
    }
}

TEST(ShadowCascades, NoDistanceMeansNoShadows) {
    EXPECT_TRUE(ShadowCascades::fit(battleView(), sun, 0, 2, ShadowProjection::StableFit, 1024).empty());
}

}  // namespace
}  // namespace platform
