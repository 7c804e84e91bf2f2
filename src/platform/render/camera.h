#pragma once

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/physics/ray.h"
#include "platform/scene/behaviour.h"

namespace platform {

class Scene;
template <class T>
class TypeBuilder;

// A perspective view from its object's position along its forward axis over the whole screen. Its
// transform's scale is ignored. The main camera is the first enabled one on an active object tagged
// "MainCamera".
class Camera final : public Behaviour {
public:
    // Vertical field of view, degrees (clamped to 1..179 when used).
    float fieldOfView = 60;
    // Metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Cameras draw in increasing depth.
    float depth = 0;

    // Null when there is none.
    static Camera* main(const Scene& scene);

    // Width over height of the screen.
    float aspect() const;
    // x, y: pixels from the bottom left; z: distance in front of the camera along its forward axis
    // (negative behind it, where x and y are mirrored and mean nothing).
    Vector3 worldToScreenPoint(Vector3 world) const;
    // The world point at pixel (x, y) and distance z in front of the camera.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    // From the near plane through the pixel, with a direction of unit length; z is ignored.
    Ray screenPointToRay(Vector2 screen) const;
    Ray screenPointToRay(Vector3 screen) const { return screenPointToRay(Vector2{screen.x, screen.y}); }

    static void describe(TypeBuilder<Camera>& t);

private:
    // The direction through a pixel in the camera's own axes, with z = 1.
    Vector3 viewDirection(Vector2 screen) const;
    float tanHalfFov() const;
};

}  // namespace platform
