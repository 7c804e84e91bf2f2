/*
 * Checks the camera's conversions between world points, screen points and rays, both against each
 * other and against hand-computed pixels. The parameterised test projects a point, casts a ray
 * back through the resulting pixel at a small box placed there, and unprojects the same screen
 * vector. The remaining tests pin numbers for a known view angle and screen size, then cover how
 * the main camera is picked and the pointer conversion that needs one. Each test builds its own
 * App, so no camera carries over between them.
 */
#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

Camera& mainCamera(App& app, Vector3 position, Vector3 euler) {
    auto& go = app.scene().createObject("Main Camera");
    go.setTag("MainCamera");
    go.transform().setPosition(position);
    go.transform().setEulerAngles(euler);
    return go.addComponent<Camera>();
}

struct ViewCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    Vector3 target;
};

class CameraView : public ::testing::TestWithParam<ViewCase> {};

// The poses add pitch, then yaw, then roll. Each target must lie in front of its camera, or the
// depth assertion stops the case.
const ViewCase views[] = {
    {"straight", {0, 0, 0}, {0, 0, 0}, {3, -2, 20}},
    {"lookingDown", {0, 40, -30}, {50, 0, 0}, {12, 0, -4}},
    {"turned", {5, 10, 5}, {30, 135, 0}, {-4, 0, -8}},
    {"rolled", {-3, 2, 1}, {10, -60, 20}, {-20, 1, 12}},
};

}  // namespace

TEST_P(CameraView, ProjectedPointCastBackHitsIt) {
    const ViewCase& v = GetParam();
    App app;
    Camera& camera = mainCamera(app, v.position, v.euler);
    auto& wall = app.scene().createObject("target");
    wall.transform().setPosition(v.target);
    wall.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};

    Vector3 screen = camera.worldToScreenPoint(v.target);
    ASSERT_GT(screen.z, 0);
    // Depth runs along the camera's forward axis, not along the line to the point: "straight"
    // gives 20, though its target is about 20.3 away.
    EXPECT_NEAR(screen.z, Vector3::dot(v.target - v.position, camera.transform().forward()), 1e-3f);
    Ray ray = camera.screenPointToRay(Vector2{screen.x, screen.y});
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
    auto hit = app.physics().raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &wall);

    Vector3 back = camera.screenToWorldPoint(screen);
    EXPECT_NEAR(Vector3::distance(back, v.target), 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraView, ::testing::ValuesIn(views),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraProjection, ScreenEdgesMatchTheFieldOfView) {
    App app;  // 1920 x 1080
    Camera& camera = mainCamera(app, {0, 0, 0}, {0, 0, 0});
    camera.fieldOfView = 90;  // tan(45°) = 1: the top edge is as high as the point is far
    // With half the height worth 540 pixels, (0, -5, 10) has slope -0.5 and lands at 540 - 270 =
    // 270. The point behind the camera keeps the centre pixel and is told apart by its negative z
    // alone.
    struct Case {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{0, 0, 10}, {960, 540, 10}},   {{0, 10, 10}, {960, 1080, 10}},
        {{0, -5, 10}, {960, 270, 10}},  {{-10 * 1920.0f / 1080.0f, 0, 10}, {0, 540, 10}},
        {{0, 0, -10}, {960, 540, -10}},
    };
    for (const auto& c : cases) {
        Vector3 s = camera.worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
    Ray centre = camera.screenPointToRay(Vector2{960, 540});
    // The ray starts on the near plane, not at the camera's position.
    EXPECT_NEAR(centre.origin.z, camera.nearClipPlane, 1e-5f);
    EXPECT_NEAR(centre.direction.z, 1, 1e-5f);
}

TEST(CameraProjection, FollowsTheScreenSize) {
    App::Options o;
    o.screenWidth = 800;
    o.screenHeight = 600;
    App app(o);
    Camera& camera = mainCamera(app, {0, 0, 0}, {0, 0, 0});
    Vector3 s = camera.worldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(s.x, 400, 1e-3f);
    EXPECT_NEAR(s.y, 300, 1e-3f);
    EXPECT_NEAR(camera.aspect(), 800.0f / 600.0f, 1e-6f);
}

TEST(CameraMain, IsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    App app;
    EXPECT_EQ(Camera::main(app.scene()), nullptr);
    app.scene().createObject("untagged").addComponent<Camera>();
    EXPECT_EQ(Camera::main(app.scene()), nullptr);
    // The disabled and the hidden camera are made before the live one, so the lookup has to pass
    // over both.
    Camera& off = mainCamera(app, {}, {});
    off.enabled = false;
    Camera& hidden = mainCamera(app, {}, {});
    hidden.gameObject().setActive(false);
    Camera& live = mainCamera(app, {}, {});
    EXPECT_EQ(Camera::main(app.scene()), &live);
    live.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(app.scene()), nullptr);
}

TEST(CameraPointer, WorldPointsBecomePointerPositionsOnlyInFront) {
    App app;
    EXPECT_FALSE(scenario_support::worldToPointer(app, {0, 0, 10}));
    mainCamera(app, {0, 0, 0}, {0, 0, 0});
    auto p = scenario_support::worldToPointer(app, {0, 0, 10});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 960, 1e-3f);
    EXPECT_NEAR(p->y, 540, 1e-3f);
    // This point also projects to (960, 540), so only its depth can rule it out.
    EXPECT_FALSE(scenario_support::worldToPointer(app, {0, 0, -10}));
}
