/*
 * Casts rays into small scenes and checks which collider they meet, at what distance and with what
 * normal. Many casts come straight after the scene is built, with no tick between, so new
 * colliders have to be visible to rays at once. A move or a new size is followed by a tick before
 * the next cast. One parameterised test puts each collider shape through the same check, and the
 * others cover range, order, movement and removal.
 */
#include <cmath>

#include "platform/physics/physics_fixture.h"

using namespace platform;
using test::PhysicsTest;

namespace {

void expectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

using Raycast = PhysicsTest;

// The trigger is the closest of the three and must be passed. The far box is created before the
// near one, so taking the first collider added would give the wrong answer. A default box is 1 m
// wide, which puts the near face at 10 - 0.5 = 9.5.
TEST_F(Raycast, HitsTheNearestColliderAndPassesTriggers) {
    box("trigger", {0, 0, 4}, true);
    box("far", {0, 0, 15});
    auto& near = box("near", {0, 0, 10});
    auto hit = app.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_EQ(hit->gameObject, &near.gameObject());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    expectNear(hit->point, {0, 0, 9.5f});
    expectNear(hit->normal, {0, 0, -1});
}

TEST_F(Raycast, MaximumDistanceBoundsTheRay) {
    box("wall", {0, 0, 10});
    // The wall's face is at 9.5, so a range of 9.4 falls just short and 9.6 just reaches it.
    EXPECT_FALSE(app.physics().raycast({0, 0, 0}, {0, 0, 1}, 9.4f));
    EXPECT_TRUE(app.physics().raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
    EXPECT_FALSE(app.physics().raycast({0, 0, 0}, {0, 0, -1}));
    // A direction of zero length points nowhere and counts as a miss.
    EXPECT_FALSE(app.physics().raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(Raycast, UnboundedRayReachesFarCollidersPrecisely) {
    box("far wall", {0, 0, 5000});
    // The direction has length 2 but the distance is still expected in metres, so it must not
    // scale with the direction. Floats near 5000 lie about 0.0005 apart, well within the
    // tolerance.
    auto hit = app.physics().raycast(Ray{{0, 0, 0}, {0, 0, 2}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4999.5f, 0.01f);
}

// One shape and the ray cast at it. make is a plain function pointer, so the lambdas given for it
// cannot capture anything.
struct ShapeCase {
    const char* name;
    void (*make)(GameObject&);
    Vector3 origin, direction;
    float distance;
    Vector3 normal;
};

class RaycastShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RaycastShapes, HitsTheShapeSurface) {
    const ShapeCase& c = GetParam();
    auto& go = object("shape", {0, 0, 0});
    c.make(go);
    auto hit = app.physics().raycast(c.origin, c.direction);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 2e-3f) << c.name;
    expectNear(hit->normal, c.normal, 5e-3f);
}

// Expected distances are worked out from the ray's start to the surface. The default capsule
// reaches 1 m from its centre along its axis, so a ray from 10 m away meets its end at 9, along y
// as it stands and along x with direction 0.
INSTANTIATE_TEST_SUITE_P(
    Raycast, RaycastShapes,
    ::testing::Values(ShapeCase{"scaled box",
                                [](GameObject& g) {
                                    // Scaled by 4, the box reaches 2 m along x, so a ray from 10
                                    // meets it at 8.
                                    g.transform().setLocalScale({4, 1, 1});
                                    g.addComponent<BoxCollider>();
                                },
                                {10, 0, 0},
                                {-1, 0, 0},
                                8,
                                {1, 0, 0}},
                      ShapeCase{"box centre",
                                [](GameObject& g) {
                                    // The top is at 3 + 0.5 = 3.5, which is 6.5 below the ray's
                                    // start.
                                    g.addComponent<BoxCollider>().center = {0, 3, 0};
                                },
                                {0, 10, 0},
                                {0, -1, 0},
                                6.5f,
                                {0, 1, 0}},
                      ShapeCase{"rotated box",
                                [](GameObject& g) {
                                    // The turned face is 0.5 from the centre along its own normal,
                                    // so along the ray it is 0.5 / cos 30° = 0.577 away and the
                                    // hit comes at about 9.423. The constant in the expected
                                    // distance is 30° in radians.
                                    g.transform().setEulerAngles({0, 30, 0});
                                    g.addComponent<BoxCollider>();
                                },
                                {0, 0, -10},
                                {0, 0, 1},
                                10 - 0.5f / std::cos(0.5235988f),
                                Quaternion::euler(0, 30, 0) * Vector3{0, 0, -1}},
                      ShapeCase{"sphere",
                                [](GameObject& g) { g.addComponent<SphereCollider>().radius = 2; },
                                {0, 0, -10},
                                {0, 0, 1},
                                8,
                                {0, 0, -1}},
                      ShapeCase{"capsule end",
                                [](GameObject& g) { g.addComponent<CapsuleCollider>(); },
                                {0, 10, 0},
                                {0, -1, 0},
                                9,
                                {0, 1, 0}},
                      ShapeCase{"capsule along x",
                                [](GameObject& g) { g.addComponent<CapsuleCollider>().direction = 0; },
                                {-10, 0, 0},
                                {1, 0, 0},
                                9,
                                {-1, 0, 0}},
                      ShapeCase{"plane",
                                [](GameObject& g) {
                                    // The ray comes down at x 30, z 20, away from the plane's
                                    // centre, so the plane is stretched to lie well under it.
                                    g.transform().setLocalScale({100, 1, 100});
                                    g.addComponent<PlaneCollider>();
                                },
                                {30, 10, 20},
                                {0, -1, 0},
                                10,
                                {0, 1, 0}}),
    [](const auto& info) {
        // GoogleTest allows no spaces in test names: "scaled box" becomes "scaled_box".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Both colliders belong to one body, so a hit on the body alone does not settle which was met. The
// sphere is lifted 5 m by its centre, and each ray runs at the height of one of them.
TEST_F(Raycast, ReturnsTheHitColliderOfABodyWithSeveralColliders) {
    auto& go = object("body", {0, 0, 10});
    auto& low = go.addComponent<BoxCollider>();
    auto& high = go.addComponent<SphereCollider>();
    high.center = {0, 5, 0};
    go.addComponent<Rigidbody>().useGravity = false;
    auto lowHit = app.physics().raycast({0, 0, 0}, {0, 0, 1});
    auto highHit = app.physics().raycast({0, 5, 0}, {0, 0, 1});
    ASSERT_TRUE(lowHit && highHit);
    EXPECT_EQ(lowHit->collider, &low);
    EXPECT_EQ(highHit->collider, &high);
    EXPECT_NEAR(highHit->distance, 9.5f, 1e-3f);
}

TEST_F(Raycast, CollidersLeaveWithTheirObjectAndFollowTheirTransform) {
    auto& wall = box("wall", {0, 0, 10});
    GameObject& go = wall.gameObject();
    // Switching an object off or on counts for rays immediately, with no tick in between.
    go.setActive(false);
    EXPECT_FALSE(app.physics().raycast({0, 0, 0}, {0, 0, 1}));
    go.setActive(true);
    ASSERT_TRUE(app.physics().raycast({0, 0, 0}, {0, 0, 1}));

    go.transform().setPosition({0, 0, 20});
    wall.size = {1, 1, 4};
    // The tick carries the new position and size into the physics. The front face is then at 20 -
    // 4 / 2 = 18.
    app.tick(1.0 / 60);
    auto moved = app.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->distance, 18, 1e-3f);

    app.scene().destroy(go);
    EXPECT_TRUE(app.physics().raycast({0, 0, 0}, {0, 0, 1}));  // gone only at the end of the frame
    app.tick(1.0 / 60);
    EXPECT_FALSE(app.physics().raycast({0, 0, 0}, {0, 0, 1}));
}

// Small steps, as the crowd moves a unit each frame: rays find the collider where it is now, and
// not where it was.
TEST_F(Raycast, AColliderMovedBySmallStepsIsFoundWhereItIsNow) {
    auto& unit = box("unit", {0, 0, 0});
    for (int i = 0; i < 12; ++i) {
        unit.transform().setPosition(unit.transform().position() + Vector3{0.05f, 0, 0});
        app.tick(1.0 / 60);
        float x = unit.transform().position().x;
        auto across = [&](float along) { return app.physics().raycast({along, 5, 0}, Vector3::down()); };
        // The edges lie 0.5 from the centre, so these rays pass 0.05 inside or outside them. A
        // collider left two steps behind would end at x + 0.4: the first ray would miss it and the
        // last would hit it.
        EXPECT_TRUE(across(x + 0.45f)) << i;
        EXPECT_FALSE(across(x + 0.55f)) << i;
        EXPECT_FALSE(across(x - 0.55f)) << i;
    }
}

// The first box reaches 2 m around the ray's start. Neither its inside nor its back face may count
// as a hit.
TEST_F(Raycast, RayFromInsideAColliderPassesIt) {
    box("around", {0, 0, 0}).size = {4, 4, 4};
    auto& next = box("next", {0, 0, 10});
    auto hit = app.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &next);
}
