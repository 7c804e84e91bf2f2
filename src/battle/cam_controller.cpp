/*
 * Each frame picks desktop or touch input by looking for the two touch layout objects in the
 * scene, and turns that input into moves and turns of the camera's transform. Both paths end in
 * the same two steps: RotateCamera adds to the stored yaw and pitch and rebuilds the rotation from
 * them, and zoom travels along the view direction. Speeds come from the shared values, so one
 * change there reaches each controller of the app.
 */
#include "battle/cam_controller.h"

#include <algorithm>
#include <cmath>

#include "battle/mobile.h"
#include "battle/mobile_multiplayer_shared.h"
#include "platform/content/type_registry.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"

using namespace platform;

namespace battle {

namespace {

// Touch deltas are pixels, far larger than the mouse axes.
constexpr float touchTurnFactor = 0.02f;
constexpr float pinchFactor = -0.001f;

}  // namespace

void CamController::Shared::describe(TypeBuilder<Shared>& t) {
    t.field("movespeed", &Shared::movespeed)
        .field("zoomSpeed", &Shared::zoomSpeed)
        .field("mouseSensitivity", &Shared::mouseSensitivity)
        .field("clampAngle", &Shared::clampAngle);
}

void CamController::describe(TypeBuilder<CamController>& t) {
    t.field("rotationY", &CamController::rotationY)
        .field("rotationX", &CamController::rotationX)
        .field("canRotate", &CamController::canRotate)
        .field("wheelZoomScale", &CamController::wheelZoomScale)
        .field("limitZoom", &CamController::limitZoom)
        .field("minZoomHeight", &CamController::minZoomHeight)
        .field("maxZoomHeight", &CamController::maxZoomHeight)
        .operation("PcCamera", &CamController::PcCamera)
        .operation("MobileCamera", &CamController::MobileCamera)
        .operation("RotateCamera", &CamController::RotateCamera);
}

void CamController::start() {
    // RotateCamera writes the whole rotation from these two fields, so without this seed the first
    // turn would throw away the angles the camera was placed with.
    Vector3 angles = transform().eulerAngles();
    rotationY = angles.y;
    rotationX = angles.x;
}

bool CamController::touchLayout() const {
    return scene().find("Mobile") || scene().find("Mobile multiplayer");
}

void CamController::update() {
    bool single = bool(scene().find("Mobile"));
    bool duel = bool(scene().find("Mobile multiplayer"));
    // With a layout in the scene the desktop controls do not run at all, and the camera answers
    // touches only while that layout's own camEnabled is set.
    if (!single && !duel) {
        PcCamera();
    } else if ((single && Mobile::shared(app()).camEnabled) ||
               (duel && MobileMultiplayerShared::shared(app()).camEnabled)) {
        MobileCamera();
    }
}

void CamController::PcCamera() {
    const Input& input = app().input();
    const Shared& values = shared(app());
    // At a movespeed of 20 and a frame of 0.05 s a held key moves the camera 1 unit. Each key
    // moves it separately, so two keys add up and opposite ones cancel out.
    float step = values.movespeed * app().time().deltaTime();
    if (input.getKey("a")) transform().translate(Vector3::right() * -step);
    if (input.getKey("d")) transform().translate(Vector3::right() * step);
    if (input.getKey("w")) transform().translate(Vector3::up() * step);
    if (input.getKey("s")) transform().translate(Vector3::up() * -step);
    if (input.getMouseButton(2)) RotateCamera(input.getAxis("Mouse X"), -input.getAxis("Mouse Y"));
    zoom(input.getAxis("Mouse ScrollWheel") * app().time().deltaTime() * values.zoomSpeed * wheelZoomScale);
}

void CamController::MobileCamera() {
    const Input& input = app().input();
    if (input.touchCount() == 1) {
        const Touch& touch = input.getTouch(0);
        if (touch.phase == TouchPhase::Began) {
            // A touch that began on the interface never turns the camera, even once it leaves it.
            canRotate =
                !EventSystem::isPointerOverUI(app()) && !EventSystem::isPointerOverUI(app(), touch.fingerId);
            if (!canRotate) return;
        }
        if (canRotate) RotateCamera(touch.deltaPosition.x, -touch.deltaPosition.y);
    } else if (input.touchCount() == 2) {
        const Touch& a = input.getTouch(0);
        const Touch& b = input.getTouch(1);
        // Taking off each finger's delta gives the gap one frame earlier. Fingers spreading from
        // 100 to 150 pixels give (100 - 150) * -0.001 = 0.05, times zoomSpeed, and so travel
        // forward; closing them travels back. No frame time enters, as the pixels already cover
        // the frame.
        float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
        float now = (a.position - b.position).magnitude();
        zoom((before - now) * pinchFactor * shared(app()).zoomSpeed);
    }
}

void CamController::zoom(float travel) {
    Vector3 forward = transform().forward();
    // A nearly level view hardly changes the height, and the division by forward.y below would
    // blow up, so no limit applies to it.
    if (limitZoom && std::abs(forward.y) > 1e-4f) {
        // Shortened so that the height stays in range; a camera already outside may only come back.
        float y = transform().position().y;
        // The limits may be given in either order; std::clamp needs them sorted.
        float lowest = std::min(minZoomHeight, maxZoomHeight), highest = std::max(minZoomHeight, maxZoomHeight);
        // With a range of 10 to 90, y = 20, forward.y = -0.5 and a travel of 40, the wished height
        // 0 becomes 10 and the travel (10 - 20) / -0.5 = 20. From y = 100 the upper bound is 100,
        // so going down works and going up gives a travel of 0.
        float target = std::clamp(y + forward.y * travel, std::min(lowest, y), std::max(highest, y));
        travel = (target - y) / forward.y;
    }
    transform().translate(Vector3::forward() * travel);
}

void CamController::RotateCamera(float mouseX, float mouseY) {
    const Shared& values = shared(app());
    // Under a touch layout a drag of 50 pixels turns as far as a mouse axis of 1.
    float factor = touchLayout() ? touchTurnFactor : 1.0f;
    float dt = app().time().deltaTime();
    rotationY += mouseX * values.mouseSensitivity * dt * factor;
    rotationX += mouseY * values.mouseSensitivity * dt * factor;
    // Not std::clamp: a negative limit from content would make its bounds cross.
    rotationX = std::max(-values.clampAngle, std::min(rotationX, values.clampAngle));
    transform().setRotation(Quaternion::euler(rotationX, rotationY, 0));
}

}  // namespace battle
