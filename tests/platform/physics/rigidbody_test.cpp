/*
 * Checks how bodies move: forces, gravity, drag, pausing, kinematic bodies, rest on the ground and
 * leaving the world. Tests set up a body, run a known number of steps and compare its velocity or
 * transform with a value worked out by hand. Forces and hand-made moves are given between steps
 * and take effect in the next one.
 */
#include "platform/physics/physics_fixture.h"

using namespace platform;
using test::PhysicsTest;

namespace {
constexpr float step = Time::fixedDeltaTime;
}

struct ForceCase {
    ForceMode mode;
    float mass;
    Vector3 force;
    Vector3 velocityChange;
};

using RigidbodyMotion = PhysicsTest;

class RigidbodyForce : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RigidbodyForce, ChangesVelocityOnceInTheNextStep) {
    const ForceCase& c = GetParam();
    auto& rb = ball("body", {0, 0, 0}, {});
    rb.mass = c.mass;
    rb.addForce(c.force, c.mode);
    EXPECT_EQ(rb.velocity(), Vector3::zero());  // nothing happens before the step
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.velocityChange.x, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, c.velocityChange.y, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, c.velocityChange.z, 1e-4f);
    // A force still held after its step would go on adding speed here.
    steps(3);
    EXPECT_NEAR(rb.velocity().z, c.velocityChange.z, 1e-4f);  // applied once only
}

// With mass 2, a force of 1100 over 0.02 s gives 1100 * 0.02 / 2 = 11 m/s and an impulse of 10
// gives 5. The other two modes ignore mass: an acceleration of 10 gives 0.2 in one step, a
// velocity change of 10 gives 10.
INSTANTIATE_TEST_SUITE_P(
    Rigidbody, RigidbodyForce,
    ::testing::Values(ForceCase{ForceMode::Force, 2, {0, 240, 1100}, {0, 240 * step / 2, 1100 * step / 2}},
                      ForceCase{ForceMode::Impulse, 2, {0, 4, 10}, {0, 2, 5}},
                      ForceCase{ForceMode::Acceleration, 2, {0, 4, 10}, {0, 4 * step, 10 * step}},
                      ForceCase{ForceMode::VelocityChange, 2, {0, 4, 10}, {0, 4, 10}}));

TEST_F(RigidbodyMotion, GravityAndDragActEveryStep) {
    auto& falling = ball("falling", {0, 0, 0}, {});
    falling.useGravity = true;
    auto& slowed = ball("slowed", {10, 0, 0}, {0, 0, 10});
    slowed.drag = 5;
    steps(1);
    EXPECT_NEAR(falling.velocity().y, -9.81f * step, 1e-4f);
    // Drag takes 5 * 0.02, a tenth of the speed, in one step: 10 becomes 9.
    EXPECT_NEAR(slowed.velocity().z, 10 * (1 - 5 * step), 1e-3f);
}

TEST_F(RigidbodyMotion, DynamicBodyWritesItsTransformAndKeepsAHandMove) {
    auto& rb = ball("body", {0, 0, 0}, {1, 0, 0});
    steps(50);
    Vector3 p = rb.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-3f);
    // A position set by hand between steps becomes the body's new starting point instead of being
    // overwritten by the old one. The velocity is kept, so x goes from 0 to 0.02 in the next step.
    rb.transform().setPosition({0, 5, 0});
    steps(1);
    EXPECT_NEAR(rb.transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(rb.transform().position().x, step, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

TEST_F(RigidbodyMotion, NoStepWhilePausedAndStepsFollowTheScaledClock) {
    auto& rb = ball("body", {0, 0, 0}, {1, 0, 0});
    app.time().setTimeScale(0);
    for (int i = 0; i < 30; ++i) app.tick(1.0 / 60);
    EXPECT_EQ(app.physics().stepCount(), 0u);
    EXPECT_EQ(rb.transform().position(), Vector3::zero());
    // An impulse given while paused has to wait, since no step runs to apply it.
    rb.addForce({0, 0, 100}, ForceMode::Impulse);
    app.tick(1.0 / 60);
    EXPECT_EQ(rb.velocity(), (Vector3{1, 0, 0}));

    app.time().setTimeScale(1);
    // One second of frames holds 1 / 0.02 = 50 steps. At double speed the next second holds 100
    // more, which makes 150.
    for (int i = 0; i < 60; ++i) app.tick(1.0 / 60);
    EXPECT_EQ(app.physics().stepCount(), 50u);
    app.time().setTimeScale(2);
    for (int i = 0; i < 60; ++i) app.tick(1.0 / 60);
    EXPECT_EQ(app.physics().stepCount(), 150u);
}

TEST_F(RigidbodyMotion, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    auto& rb = ball("body", {0, 0, 10}, {});
    rb.isKinematic = true;
    rb.useGravity = true;
    rb.addForce({0, 100, 0}, ForceMode::VelocityChange);
    steps(5);
    EXPECT_EQ(rb.transform().position(), (Vector3{0, 0, 10}));
    // A kinematic body takes its place from the transform, and its collider goes along: the
    // sphere's near side is then at 20 - 0.5 = 19.5.
    rb.transform().setPosition({0, 0, 20});
    steps(1);
    auto hit = app.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);
}

TEST_F(RigidbodyMotion, BodyComesToRestOnTheGround) {
    auto& ground = object("ground", {0, 0, 0});
    ground.transform().setLocalScale({20, 1, 20});
    ground.addComponent<PlaneCollider>();
    auto& crate = object("crate", {0, 3, 0});
    crate.addComponent<BoxCollider>();
    auto& rb = crate.addComponent<Rigidbody>();
    // Four seconds, while the 2.5 m fall takes about 0.7, so there is plenty of time to settle
    // with the centre half a box above the ground.
    steps(200);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb.velocity().y, 0, 0.05f);
}

TEST_F(RigidbodyMotion, BodyLeavesTheWorldWithItsObject) {
    auto& rb = ball("body", {0, 0, 0}, {1, 0, 0});
    steps(1);
    rb.gameObject().setActive(false);
    steps(10);
    EXPECT_NEAR(rb.transform().position().x, step, 1e-5f);
    rb.gameObject().setActive(true);
    steps(1);
    EXPECT_NEAR(rb.transform().position().x, 2 * step, 1e-5f);  // and comes back with its velocity
    // The body is destroyed at once and rb must not be used after this. The last step checks that
    // the world runs on without it.
    app.scene().destroyNow(rb.gameObject());
    steps(1);
}
