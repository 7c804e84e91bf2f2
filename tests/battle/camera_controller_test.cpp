/*
 * Drives the camera controller with posted input events and compares where the camera ends up with
 * travel worked out by hand. CameraRig builds an App with chosen speeds and, for touch, an object
 * named after a control layout; a test posts events, ticks a few frames and reads the transform or
 * the controller's rotationX and rotationY. Events are posted before the tick that should act on
 * them. The last two tests leave the rig aside and check the warning hider and the camera
 * template.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/cam_controller.h"
#include "battle/camera_types.h"
#include "battle/mobile.h"
#include "battle/mobile_multiplayer_shared.h"
#include "battle/warning_side.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace platform;
using battle::CamController;

namespace {

// A camera with a controller, optionally in a touch-control layout, stepped in frames of `dt`.
class CameraRig {
public:
    // The speeds and the layout object are put in place before the controller is added, so it
    // cannot wake up without them. Default values stand for a game in which no speeds were stored.
    explicit CameraRig(const char* layout = nullptr, CamController::Shared values = {}) {
        App::Options o;
        o.registerTypes = battle::registerCameraTypes;
        app = std::make_unique<App>(o);
        CamController::shared(*app) = values;
        if (layout) app->scene().createObject(layout);
        GameObject& go = app->scene().createObject("Main Camera");
        go.setTag("MainCamera");
        // Turned and tilted, so the camera's own axes differ from the world's.
        go.transform().setRotation(Quaternion::euler(30, 90, 0));
        camera = &go.addComponent<CamController>();
    }

    Transform& transform() { return camera->transform(); }
    void post(InputEvent e) { app->input().post(e); }
    void key(const char* name, bool down) {
        post({.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, .key = keyFromName(name)});
    }
    void axis(const char* name, float amount) {
        post({.kind = InputEvent::Kind::Axis, .amount = amount, .axis = name});
    }
    void touch(int finger, TouchPhase phase, Vector2 p) {
        post({.kind = InputEvent::Kind::Touch, .position = p, .finger = finger, .phase = phase});
    }
    // An image on a screen-space canvas, which takes the pointer.
    void panel(Vector2 at, Vector2 size) {
        GameObject& canvas = app->scene().createObject("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        GameObject& image = app->scene().createObject("Panel", &canvas.transform());
        auto& rect = image.addComponent<RectTransform>();
        // With both anchors and the pivot at the zero corner, `at` is that corner of the panel and
        // `size` is its plain size, not an amount added to a stretched parent.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = at;
        rect.sizeDelta = size;
        image.addComponent<Image>();
    }
    // The expected numbers in the tests below rest on this default step: a speed of 10 gives 0.2
    // units a frame.
    void run(int frames, double dt = 0.02) {
        for (int i = 0; i < frames; ++i) app->tick(dt);
    }

    std::unique_ptr<App> app;
    CamController* camera = nullptr;
};

// The tolerance absorbs the rounding that builds up when many small steps are added in float.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// At a step of 0.02 s the sensitivity of 5 turns the camera 0.1 degrees per unit of mouse axis.
constexpr CamController::Shared speeds{
    .movespeed = 10, .zoomSpeed = 10, .mouseSensitivity = 5, .clampAngle = 60};

}  // namespace

// W and S go along the camera's own up axis, not its view axis, which belongs to the wheel. A time
// scale of 0 must stop the keys entirely, because the travel is measured in game time.
TEST(CamControllerDesktop, KeysMoveAlongTheCameraAxesByMovespeedTimesGameTime) {
    struct Case {
        const char* key;
        Vector3 ownAxis;
    } cases[] = {
        {"w", Vector3::up()}, {"s", -Vector3::up()}, {"a", -Vector3::right()}, {"d", Vector3::right()}};
    for (const Case& c : cases) {
        for (float timeScale : {1.0f, 0.0f}) {
            CameraRig rig(nullptr, speeds);
            rig.app->time().setTimeScale(timeScale);
            Vector3 start = rig.transform().position();
            Vector3 axis = rig.transform().rotation() * c.ownAxis;
            // One key-down event is enough for all 25 frames: the key counts as held until a
            // key-up arrives. The travel is 10 * 0.02 * 25 = 5 units.
            rig.key(c.key, true);
            rig.run(25);  // 0.5 s
            expectNear(rig.transform().position(), start + axis * (5.0f * timeScale),
                       std::string(c.key) + " at time scale " + std::to_string(timeScale));
        }
    }
}

TEST(CamControllerDesktop, WheelMovesAlongTheViewAxisScaledByFrameTimeAndZoomSpeed) {
    CameraRig rig(nullptr, speeds);
    Vector3 start = rig.transform().position();
    rig.axis("Mouse ScrollWheel", 1.0f);
    rig.run(1);
    // Wheel 1 * zoom speed 10 * 0.02 s = 0.2.
    expectNear(rig.transform().position(), start + rig.transform().forward() * 0.2f, "one frame of wheel");
}

TEST(CamControllerDesktop, WheelScaleMultipliesTheTravelAndTheZoomRangeStopsItAtItsHeights) {
    // A wheel of 25 for 0.02 s at zoom speed 10 and scale 0.4 is 2 m along the view, which looks 30
    // degrees down: 1 m of height per unit of `wheel`.
    struct Case {
        // Without the limits, wheel 5 from height 12 would end at 7 and wheel -5 from 88 at 93.
        // The two rows at 95 show that a camera already outside the range is not snapped back to
        // 90: outward zoom is refused and inward zoom moves by its normal amount.
        float startHeight, wheel, endHeight;
        const char* what;
    } cases[] = {
        {20, 1, 19, "inside the range: the whole travel"},
        {12, 5, 10, "a long zoom in stops at the lowest height"},
        {88, -5, 90, "a long zoom out stops at the highest height"},
        {95, -1, 95, "above the range, zooming out goes no further"},
        {95, 1, 94, "above the range, zooming in comes back"},
    };
    for (const Case& c : cases) {
        CameraRig rig(nullptr, speeds);
        rig.camera->wheelZoomScale = 0.4f;
        rig.camera->limitZoom = true;
        rig.camera->minZoomHeight = 10;
        rig.camera->maxZoomHeight = 90;
        rig.transform().setPosition({0, c.startHeight, 0});
        rig.axis("Mouse ScrollWheel", c.wheel * 25);
        rig.run(1);
        EXPECT_NEAR(rig.transform().position().y, c.endHeight, 1e-3f) << c.what;
    }
}

TEST(CamControllerDesktop, MiddleButtonTurnsRightAndUpWithTheMouse) {
    CameraRig rig(nullptr, speeds);
    // A first frame without input lets the controller settle on its starting angles before they
    // are read as the baseline.
    rig.run(1);
    float yaw = rig.camera->rotationY, pitch = rig.camera->rotationX;
    rig.post({.kind = InputEvent::Kind::ButtonDown, .button = 2});
    rig.axis("Mouse X", 1.0f);
    rig.axis("Mouse Y", 1.0f);
    rig.run(1);
    EXPECT_NEAR(rig.camera->rotationY, yaw + 0.1f, 1e-4f);
    // A positive pitch looks down, so tilting up lowers rotationX. Both turns are 1 * 5 * 0.02 =
    // 0.1 degrees.
    EXPECT_NEAR(rig.camera->rotationX, pitch - 0.1f, 1e-4f);  // pointer up tilts up
    // The transform has to agree with the two stored angles and gain no roll, which repeated
    // relative turns would slowly add.
    Vector3 angles = rig.transform().eulerAngles();
    EXPECT_NEAR(angles.y, rig.camera->rotationY, 1e-3f);
    EXPECT_NEAR(angles.x, rig.camera->rotationX, 1e-3f);
    EXPECT_NEAR(angles.z, 0, 1e-3f);
}

// The rig keeps default shared values here. Keys, wheel and mouse are all used at once, yet
// position and yaw stay put; the pitch alone changes, from the rig's 30 degrees to exactly 0, as a
// clamp range of no width would make it.
TEST(CamControllerDesktop, WithoutStoredSpeedsTurningOnlyLevelsThePitch) {
    CameraRig rig;
    Vector3 start = rig.transform().position();
    rig.key("w", true);
    rig.post({.kind = InputEvent::Kind::ButtonDown, .button = 2});
    rig.axis("Mouse X", 3.0f);
    rig.axis("Mouse ScrollWheel", 1.0f);
    rig.run(1);
    expectNear(rig.transform().position(), start, "position");
    EXPECT_NEAR(rig.camera->rotationY, 90, 1e-3f);
    EXPECT_EQ(rig.camera->rotationX, 0);
}

// The finger moves 100 pixels: 100 * 5 * 0.02 s is 10, and the expected 0.2 degrees therefore
// includes a further touch factor of 0.02. Both layouts must give the same turn.
TEST(CamControllerTouch, OneFingerTurnsByPixelsTimesSensitivityFrameTimeAndTouchFactor) {
    for (const char* layout : {"Mobile", "Mobile multiplayer"}) {
        CameraRig rig(layout, speeds);
        rig.touch(0, TouchPhase::Began, {500, 500});
        // The touch gets a frame of its own before it moves, so the yaw read next is the one from
        // before the drag.
        rig.run(1);
        float yaw = rig.camera->rotationY;
        rig.touch(0, TouchPhase::Moved, {600, 500});
        rig.run(1);
        EXPECT_NEAR(rig.camera->rotationY, yaw + 0.2f, 1e-4f) << layout;
    }
}

// Whether a touch may turn the camera is settled where it begins. The panel covers 0 to 200, so
// the finger starts on it at 100, is still on it at 150 and has left it at 400 and 700, with no
// turn at any point.
TEST(CamControllerTouch, ATouchThatBeganOnTheInterfaceNeverTurns) {
    CameraRig rig("Mobile", speeds);
    rig.panel({0, 0}, {200, 200});

    rig.touch(0, TouchPhase::Began, {100, 100});
    rig.run(1);
    float yaw = rig.camera->rotationY;
    for (float x : {150.0f, 400.0f, 700.0f}) {  // on the panel, then far off it
        rig.touch(0, TouchPhase::Moved, {x, 100});
        rig.run(1);
    }
    EXPECT_FALSE(rig.camera->canRotate);
    EXPECT_EQ(rig.camera->rotationY, yaw);
}

// The finger distance changes by 100 pixels, which at zoom speed 10 moves the camera 1 unit, or
// 0.001 per pixel and unit of speed. Spreading goes forward and closing goes back. The panel that
// blocks turning does not block a pinch.
TEST(CamControllerTouch, PinchMovesAlongTheViewAxisWithoutFrameTimeEvenOverTheInterface) {
    struct Case {
        float from, to, forward;
        bool overPanel;
    } cases[] = {{200, 300, 1, false}, {300, 200, -1, false}, {200, 300, 1, true}};
    for (const Case& c : cases) {
        CameraRig rig("Mobile", speeds);
        if (c.overPanel) rig.panel({0, 0}, {1920, 1080});
        rig.touch(0, TouchPhase::Began, {500, 500});
        rig.touch(1, TouchPhase::Began, {500 + c.from, 500});
        rig.run(1);
        Vector3 start = rig.transform().position();
        rig.touch(1, TouchPhase::Moved, {500 + c.to, 500});
        // This frame is longer than the usual 0.02 s; a travel scaled by frame time would not come
        // out at the same round 1 unit.
        rig.run(1, 0.05);
        expectNear(rig.transform().position(), start + rig.transform().forward() * c.forward,
                   "pinch from " + std::to_string(c.from) + (c.overPanel ? " over a panel" : ""));
    }
}

TEST(CamControllerTouch, ThreeFingersDoNothing) {
    CameraRig rig("Mobile", speeds);
    for (int f = 0; f < 3; ++f) rig.touch(f, TouchPhase::Began, {100.0f + 100 * f, 100});
    rig.run(1);
    Vector3 start = rig.transform().position();
    Quaternion turn = rig.transform().rotation();
    // The fingers go from 100, 200, 300 to 0, 300, 600, so they both shift and spread. Neither the
    // one-finger turn nor the pinch may pick up two or one of them.
    for (int f = 0; f < 3; ++f) rig.touch(f, TouchPhase::Moved, {300.0f * f, 400});
    rig.run(1);
    expectNear(rig.transform().position(), start, "position");
    EXPECT_EQ(rig.transform().rotation(), turn);
}

// Each layout obeys its own camEnabled flag: in the second and third rows the same flags turn the
// camera in one layout and not in the other. W is held throughout, so an unchanged position also
// shows that desktop keys are ignored when a layout is present.
TEST(CamControllerTouch, DisabledTouchCameraAndDesktopKeysInALayoutMoveNothing) {
    struct Case {
        const char* layout;
        bool mobileEnabled, duelEnabled, turns;
    } cases[] = {{"Mobile", false, true, false},
                 {"Mobile", true, false, true},
                 {"Mobile multiplayer", true, false, false},
                 {"Mobile multiplayer", false, true, true}};
    for (const Case& c : cases) {
        CameraRig rig(c.layout, speeds);
        battle::Mobile::shared(*rig.app).camEnabled = c.mobileEnabled;
        battle::MobileMultiplayerShared::shared(*rig.app).camEnabled = c.duelEnabled;
        rig.key("w", true);
        rig.touch(0, TouchPhase::Began, {500, 500});
        rig.run(1);
        Vector3 start = rig.transform().position();
        float yaw = rig.camera->rotationY;
        rig.touch(0, TouchPhase::Moved, {600, 500});
        rig.run(1);
        expectNear(rig.transform().position(), start, c.layout);
        // Comparing the two truth values covers both directions: a missing turn and an unwanted
        // one fail alike.
        EXPECT_EQ(rig.camera->rotationY != yaw, c.turns) << c.layout << " " << c.mobileEnabled;
    }
}

TEST(CamControllerClamp, PitchStaysWithinTheClampAngle) {
    for (float direction : {1.0f, -1.0f}) {
        CameraRig rig(nullptr, speeds);
        rig.post({.kind = InputEvent::Kind::ButtonDown, .button = 2});
        for (int i = 0; i < 20; ++i) {
            // 500 units are 50 degrees a frame. Moving up from the starting 30, the pitch would go
            // to -20 and then -70, and is held at -60; moving down it would reach 80 at once and
            // is held at 60.
            rig.axis("Mouse Y", 500 * direction);
            rig.run(1);
            EXPECT_LE(std::abs(rig.camera->rotationX), 60.0f) << direction;
            // The extra hundredth allows for the trip through a quaternion. The check counts on
            // eulerAngles giving signed angles, since -60 reported as 300 would fail.
            EXPECT_LE(std::abs(rig.transform().eulerAngles().x), 60.01f) << direction;
        }
        EXPECT_EQ(rig.camera->rotationX, -60 * direction);
    }
}

TEST(CamRigWarningSide, HidesEveryWarningWhenCreated) {
    App app;
    GameObject& left = app.scene().createObject("Left warning");
    GameObject& right = app.scene().createObject("Right warning");
    GameObject& holder = app.scene().createObject("Warnings");
    // The holder is inactive while the component is added, which puts off its awake until the list
    // below is filled.
    holder.setActive(false);
    auto& warnings = holder.addComponent<battle::warningSide>();
    // The null entry stands for an unassigned slot, which the component has to pass over without
    // failing.
    warnings.wrongSideWarnings = {left, right, nullptr};
    holder.setActive(true);  // awake runs on the first activation
    EXPECT_FALSE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());
}

TEST(CamRigTemplate, IsTheMainCameraWithItsController) {
    App::Options o;
    o.registerTypes = battle::registerCameraTypes;
    App app(o);
    // The template comes from the App's default content, as no content folder is set in the
    // options.
    GameObject& rig = app.scene().instantiate(app.content().findTemplate("Camera rig"), {}, {});
    EXPECT_EQ(rig.tag(), "MainCamera");
    ASSERT_TRUE(rig.getComponent<CamController>());
    // The camera must be found as the scene's main one too, which takes both the tag and a Camera
    // component on the same object.
    EXPECT_EQ(Camera::main(app.scene()), rig.getComponent<Camera>());
}
