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

    void start() override;
    void update() override;

    void PcCamera();
    void MobileCamera();
    void RotateCamera(float mouseX, float mouseY);

    static void describe(platform::TypeBuilder<CamController>& t);

private:
    bool touchLayout() const;
};

}  // namespace battle
