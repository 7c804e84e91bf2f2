#include <gtest/gtest.h>

#include "platform/core/quaternion.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"

using namespace platform;

namespace {
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Quaternion, YawTurnsForwardTowardRight) {
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Positive pitch tilts the forward axis down, as a camera looking at the ground.
    expectNear(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 45, 10}, {-60, 170, -20}, {89, -90, 0}, {10, -179, 179}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::euler(e).eulerAngles();
        // Compare rotations, not angles, so equivalent forms near the poles pass.
        EXPECT_LT(Quaternion::angle(Quaternion::euler(back), Quaternion::euler(e)), 0.05f)
            << e.x << " " << e.y << " " << e.z;
        if (std::abs(e.x) < 80) expectNear(back, e, 0.01f);
    }
}

TEST(Quaternion, LookRotationPointsForwardAlongDirection) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, -1, 2}};
    for (Vector3 d : dirs) expectNear(Quaternion::lookRotation(d) * Vector3::forward(), d.normalized());
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, LerpIsNormalisedAndTakesTheShortArc) {
    Quaternion a = Quaternion::euler(0, 10, 0), b = Quaternion::euler(0, 50, 0);
    Quaternion mid = Quaternion::lerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::dot(mid, mid), 1.0f, 1e-5f);
    EXPECT_NEAR(mid.eulerAngles().y, 30.0f, 0.5f);
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::lerp(a, negB, 0.5f).eulerAngles().y, 30.0f, 0.5f);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
    Random r(7);
    bool sawMin = false;
    for (int i = 0; i < 5000; ++i) {
        float f = r.range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
        int k = r.range(0, 3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
        sawMin = sawMin || k == 0;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST(Text, NumbersWithoutTrailingZeros) {
    EXPECT_EQ(formatNumber(12.0f), "12");
    EXPECT_EQ(formatNumber(2.5f), "2.5");
    EXPECT_EQ(formatNumber(0.1f), "0.1");
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt("-3"), -3);
    EXPECT_FALSE(parseInt("4x"));
    EXPECT_FALSE(parseInt(""));
    EXPECT_FALSE(parseInt("99999999999"));
}
