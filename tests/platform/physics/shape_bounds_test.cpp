/*
 * Compares ShapeBounds with the bounds Bullet computes for the same objects, without running any
 * simulation. Six shapes are placed at random in a real collision world, Bullet updates each
 * object's bounds, and both results are compared exactly. A shape that ShapeBounds does not handle
 * has to be turned down rather than given bounds.
 */
#include "platform/physics/shape_bounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace platform;

// Our bounds must be Bullet's to the bit: a pair found a step early or late would change contacts.
TEST(ShapeBounds, MatchBulletsOwnBitForBit) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);

    // Objects hold plain pointers to these shapes, so the shapes are declared first and outlive
    // them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    shapes.push_back(std::make_unique<btCapsuleShape>(0.45f, 1.1f));
    shapes.push_back(std::make_unique<btCapsuleShapeX>(0.3f, 2.0f));
    shapes.push_back(std::make_unique<btCapsuleShapeZ>(0.2f, 0.5f));
    shapes.push_back(std::make_unique<btSphereShape>(0.7f));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.06f, 0.06f, 0.4f)));
    auto thin = std::make_unique<btBoxShape>(btVector3(3, 0.5f, 2));
    // A margin other than the default, to show that the bounds take it into account.
    thin->setMargin(0.01f);
    shapes.push_back(std::move(thin));

    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-200, 200), unit(-1, 1);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < 600; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        // The 600 objects go round the six shapes, giving 100 placements each.
        o->setCollisionShape(shapes[std::size_t(i) % shapes.size()].get());
        // Adding 1.5 keeps the last component at 0.5 or more, so the quaternion never has a length
        // near zero when it is normalised.
        btQuaternion turn(unit(random), unit(random), unit(random), unit(random) + 1.5f);
        turn.normalize();
        o->setWorldTransform(btTransform(turn, btVector3(coordinate(random), coordinate(random), coordinate(random))));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    for (const auto& o : objects) {
        world.updateSingleAabb(o.get());
        ShapeBounds ours;
        ASSERT_TRUE(ShapeBounds::of(*o, ours));
        const btBroadphaseProxy& theirs = *o->getBroadphaseHandle();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(ours.min[axis], theirs.m_aabbMin[axis]) << o->getCollisionShape()->getName();
            EXPECT_EQ(ours.max[axis], theirs.m_aabbMax[axis]) << o->getCollisionShape()->getName();
        }
    }
    // The objects are destroyed before the world, being declared after it, so they have to leave
    // it first.
    for (const auto& o : objects) world.removeCollisionObject(o.get());
}

TEST(ShapeBounds, LeavesOtherShapesToBullet) {
    btCompoundShape compound;
    btCollisionObject o;
    o.setCollisionShape(&compound);
    ShapeBounds bounds;
    EXPECT_FALSE(ShapeBounds::of(o, bounds));
}
