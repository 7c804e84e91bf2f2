/*
 * Converts between world space and screen pixels for a perspective camera, and finds the scene's
 * main camera. Projection and its inverse share tanHalfFov and aspect, so a point sent to the
 * screen and back by its depth returns to where it was. Screen size comes from the Screen service
 * at each call, so a resize takes effect at once.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace platform {

Camera* Camera::main(const Scene& scene) {
    // Asked each frame by every wounded unit's health bar, so it makes no lists.
    Camera* found = nullptr;
    scene.forEachWithTag("MainCamera", [&](const GameObject& go) {
        go.forEachComponent<Camera>([&](Camera& c) {
            // An object's remaining cameras are still visited after a hit, so the check on found
            // keeps the first enabled one.
            if (!found && c.enabled) found = &c;
        });
        return found == nullptr;
    });
    return found;
}

float Camera::aspect() const {
    const Screen& s = services().service<Screen>();
    return float(s.width()) / float(s.height());
}

float Camera::tanHalfFov() const {
    // At 0 degrees the tangent is 0 and worldToScreenPoint would divide by it; at 180 it blows up.
    // The default of 60 gives tan 30, about 0.577.
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return std::tan(fov * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    Vector3 local = transform().rotation().inverse() * (world - transform().position());
    float z = local.z;
    // A point in the camera's plane projects to infinity; keep it finite.
    float depthForDivide = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    float t = tanHalfFov();
    float ndcX = local.x / (depthForDivide * t * aspect());
    float ndcY = local.y / (depthForDivide * t);
    const Screen& s = services().service<Screen>();
    return {(ndcX + 1) * 0.5f * float(s.width()), (ndcY + 1) * 0.5f * float(s.height()), z};
}

Vector3 Camera::viewDirection(Vector2 screen) const {
    const Screen& s = services().service<Screen>();
    float ndcX = screen.x / float(s.width()) * 2 - 1;
    float ndcY = screen.y / float(s.height()) * 2 - 1;
    float t = tanHalfFov();
    return {ndcX * t * aspect(), ndcY * t, 1};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    Vector3 local = viewDirection({screen.x, screen.y}) * screen.z;
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(Vector2 screen) const {
    Vector3 local = viewDirection(screen);
    // Scaling comes before normalizing: local has z = 1, so the product lies on the near plane for
    // off-centre pixels too.
    Vector3 origin = transform().position() + transform().rotation() * (local * nearClipPlane);
    return {origin, (transform().rotation() * local).normalized()};
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth);
}

}  // namespace platform
