#include "platform/physics/bounding_capsule.h"

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <memory>
#include <random>

using namespace platform;

namespace {

btCollisionObject placed(btCollisionShape& shape, const btTransform& at) {
    btCollisionObject o;
    o.setCollisionShape(&shape);
    o.setWorldTransform(at);
    return o;
}

// The narrow phase's own distance between two convex shapes, negative when they overlap.
btScalar narrowPhaseDistance(const btCollisionObject& a, const btCollisionObject& b) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.getCollisionShape()),
                          static_cast<const btConvexShape*>(b.getCollisionShape()), &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = a.getWorldTransform();
    input.m_transformB = b.getWorldTransform();
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult ? result.m_distance : btScalar(-1);
}

btTransform at(btVector3 position) { return btTransform(btQuaternion::getIdentity(), position); }

// Spheres, capsules and boxes of random sizes, placed and turned at random within `reach` of the
// origin; boxes get the margin `boxMargin` gives for their half extents.
class RandomPairs {
public:
    RandomPairs(unsigned seed, float reach, btScalar (*boxMargin)(btVector3))
        : rng(seed), spot(-reach, reach), boxMargin(boxMargin) {}

    std::unique_ptr<btConvexShape> shape(int kind) {
        if (kind == 0) return std::make_unique<btSphereShape>(size(rng));
        if (kind == 1) return std::make_unique<btCapsuleShape>(size(rng), size(rng));
        btVector3 half(size(rng), size(rng), size(rng));
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(boxMargin(half));
        return box;
    }

    btTransform placement() {
        btQuaternion q(turn(rng), turn(rng), turn(rng));
        return btTransform(q, btVector3(spot(rng), spot(rng), spot(rng)));
    }

private:
    std::mt19937 rng;
    std::uniform_real_distribution<float> size{0.05f, 1.5f}, spot, turn{-3.2f, 3.2f};
    btScalar (*boxMargin)(btVector3);
};

}  // namespace

TEST(BoundingCapsule, GapOfPlainPairs) {
    btSphereShape sphere(1);
    btCapsuleShape upright(0.5f, 2);  // segment from y -1 to 1
    btBoxShape rod(btVector3(0.3f, 0.4f, 2));
    struct Case {
        btCollisionShape* a;
        btVector3 aAt;
        btCollisionShape* b;
        btVector3 bAt;
        float gap;
    };
    const Case cases[] = {
        {&sphere, {0, 0, 0}, &sphere, {5, 0, 0}, 3},
        {&upright, {0, 0, 0}, &sphere, {3, 0.5f, 0}, 1.5f},
        {&upright, {0, 0, 0}, &sphere, {0, 4, 0}, 1.5f},
        // A box is bounded along its longest axis by the corner of its cross section, 0.5 out.
        {&rod, {0, 0, 0}, &sphere, {0, 0, 5}, 1.5f},
        {&rod, {0, 0, 0}, &sphere, {3, 0, 0}, 1.5f},
        {&sphere, {0, 0, 0}, &sphere, {1.5f, 0, 0}, -0.5f},
    };
    for (const Case& c : cases) {
        btCollisionObject a = placed(*c.a, at(c.aAt)), b = placed(*c.b, at(c.bAt));
        auto ca = BoundingCapsule::of(a), cb = BoundingCapsule::of(b);
        ASSERT_TRUE(ca && cb);
        EXPECT_NEAR(BoundingCapsule::gap(*ca, *cb), c.gap, 1e-5f) << c.bAt.x() << " " << c.bAt.y();
    }
}

TEST(BoundingCapsule, OnlyBoxesSpheresAndCapsules) {
    btCompoundShape compound;
    btCollisionObject o = placed(compound, at({0, 0, 0}));
    EXPECT_FALSE(BoundingCapsule::of(o));
}

// The dispatcher passes a pair by on this bound: it must never exceed the narrow phase's distance.
TEST(BoundingCapsule, NeverMoreThanTheNarrowPhaseFinds) {
    RandomPairs pairs(7, 3, [](btVector3) { return btScalar(0.02f); });
    int apart = 0;
    for (int i = 0; i < 3000; ++i) {
        auto sa = pairs.shape(i % 3), sb = pairs.shape((i / 3) % 3);
        btCollisionObject a = placed(*sa, pairs.placement()), b = placed(*sb, pairs.placement());
        btScalar distance = narrowPhaseDistance(a, b);
        btScalar gap = BoundingCapsule::gap(*BoundingCapsule::of(a), *BoundingCapsule::of(b));
        EXPECT_LE(gap, std::max(distance, btScalar(0)) + 1e-4f) << "pair " << i;
        apart += gap > 0;
    }
    EXPECT_GT(apart, 1000) << "the bound is tight enough to pass pairs by";
}

// The dispatcher counts a trigger pair touching on this bound: the narrow phase must find at least
// this much overlap, for shapes in every placement and with the margins our colliders get.
TEST(BoundingCapsule, InsideNeverOverlapsMoreThanTheNarrowPhaseFinds) {
    RandomPairs pairs(11, 1.5f,
                      [](btVector3 half) { return std::min(btScalar(0.04f), 0.5f * half[half.minAxis()]); });
    int deep = 0;
    for (int i = 0; i < 3000; ++i) {
        auto sa = pairs.shape(i % 3), sb = pairs.shape((i / 3) % 3);
        btCollisionObject a = placed(*sa, pairs.placement()), b = placed(*sb, pairs.placement());
        btScalar distance = narrowPhaseDistance(a, b);
        btScalar gap = BoundingCapsule::gap(*BoundingCapsule::inside(a), *BoundingCapsule::inside(b));
        EXPECT_GE(gap, distance - 1e-3f) << "pair " << i;
        deep += gap < -0.01f;
    }
    EXPECT_GT(deep, 600) << "the bound is tight enough to find deep pairs";
}

TEST(BoundingCapsule, InsideABoxKeepsToItsRoundedShape) {
    btBoxShape rod(btVector3(0.06f, 0.1f, 0.4f));
    rod.setMargin(0.03f);  // inner box 0.03 x 0.07 x 0.37
    btCollisionObject o = placed(rod, at({1, 2, 3}));
    auto inner = BoundingCapsule::inside(o);
    ASSERT_TRUE(inner);
    EXPECT_NEAR(inner->radius, 0.06f, 1e-6f);
    EXPECT_NEAR(inner->from.z(), 3 - 0.34f, 1e-6f);
    EXPECT_NEAR(inner->to.z(), 3 + 0.34f, 1e-6f);
    EXPECT_NEAR(inner->from.x(), 1, 1e-6f);
}
