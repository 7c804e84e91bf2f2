#pragma once

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Moves and turns the camera it sits on: keys, middle button and wheel on a desktop; one finger
// turns and two fingers pinch in a touch-control layout ("Mobile" or "Mobile multiplayer").
// The travel is unbounded; only the pitch is clamped, and only when the camera turns.
class CamController : public platform::Behaviour {
public:
    // Set by the settings menu from the stored preferences; 0 until then.
    struct Shared {
        float movespeed = 0;         // world units per second
        float zoomSpeed = 0;         // factor of the wheel's and the pinch's travel
        float mouseSensitivity = 0;  // turning factor
        float clampAngle = 0;        // largest pitch up or down, degrees

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    float rotationY = 0;  // yaw, degrees
    float rotationX = 0;  // pitch, degrees
    bool canRotate = false;
    // Multiplies the wheel's travel (frame time times zoom speed): a notch is one frame's scroll, so
    // without it a notch moves the camera a fraction of a metre.
    float wheelZoomScale = 1;
    // When set, zooming (wheel or pinch) stops where the camera's height leaves [minZoomHeight,
    // maxZoomHeight], in world units; keys still move it anywhere.
    bool limitZoom = false;
    float minZoomHeight = 10;
    float maxZoomHeight = 90;

    void start() override;
    void update() override;

    void PcCamera();
    void MobileCamera();
    void RotateCamera(float mouseX, float mouseY);

    static void describe(platform::TypeBuilder<CamController>& t);

private:
    bool touchLayout() const;
    void zoom(float travel);
};

}  // namespace battle
