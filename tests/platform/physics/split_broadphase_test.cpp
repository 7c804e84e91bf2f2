#include "platform/physics/split_broadphase.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void expectBounds(const SplitBroadphase& broadphase, btVector3 lo, btVector3 hi) {
    btVector3 min, max;
    broadphase.getBroadphaseAabb(min, max);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(min[axis], lo[axis]) << "axis " << axis;
        EXPECT_FLOAT_EQ(max[axis], hi[axis]) << "axis " << axis;
    }
}

}  // namespace

// Unbounded rays end at the world's bounds, so where those lie must not follow the tree's leaves:
// each collider counts with its bounds widened by 0.3 m whenever it leaves what it counted with.
TEST(SplitBroadphase, WorldBoundsWidenAColliderOnlyWhenItLeavesThem) {
    SplitBroadphase broadphase(1);
    const btVector3 one(1, 1, 1), widen(0.3f, 0.3f, 0.3f);
    btBroadphaseProxy* unit = broadphase.createProxy({0, 0, 0}, one, 0, nullptr, 1, 2, nullptr);
    btBroadphaseProxy* arrow = broadphase.createProxy({4, 0, 0}, {5, 1, 1}, 0, nullptr, 2, 1, nullptr);
    expectBounds(broadphase, {0, 0, 0}, {5, 1, 1});

    struct Step {
        float unitAt;       // along x
        float expectedLow;  // of the world's bounds along x
    };
    // Out of its first bounds, then within the widened ones twice, then out of them again.
    const Step steps[] = {{-0.1f, -0.4f}, {-0.3f, -0.4f}, {0.1f, -0.4f}, {-0.5f, -0.8f}};
    for (const Step& s : steps) {
        btVector3 at(s.unitAt, 0, 0);
        broadphase.setAabb(unit, at, at + one, nullptr);
        btVector3 min, max;
        broadphase.getBroadphaseAabb(min, max);
        EXPECT_FLOAT_EQ(min.x(), s.expectedLow) << "unit at " << s.unitAt;
        EXPECT_FLOAT_EQ(max.x(), 5) << "unit at " << s.unitAt;
    }
    broadphase.destroyProxy(unit, nullptr);
    expectBounds(broadphase, {4, 0, 0}, {5, 1, 1});
    broadphase.setAabb(arrow, {6, 0, 0}, {7, 1, 1}, nullptr);
    expectBounds(broadphase, btVector3(6, 0, 0) - widen, btVector3(7, 1, 1) + widen);
    broadphase.destroyProxy(arrow, nullptr);
    expectBounds(broadphase, {0, 0, 0}, {0, 0, 0});
}
