/*
 * Finds the corner points of a slice through a perspective view, for which the half height and
 * half width grow in proportion to the distance from the eye.
 */
#include "platform/render/window/view_frustum.h"

#include <cmath>
#include <numbers>

namespace platform {

std::array<Vector3, 8> ViewFrustum::corners(float fromDistance, float toDistance) const {
    float t = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    Vector3 right = rotation * Vector3::right(), up = rotation * Vector3::up(),
            forward = rotation * Vector3::forward();
    std::array<Vector3, 8> out;
    std::size_t i = 0;
    for (float d : {fromDistance, toDistance}) {
        Vector3 c = position + forward * d;
        float h = d * t, w = h * aspect;
        // Bottom before top and left before right, after the nearer loop's distance: index 3 is
        // the first distance's top right, index 4 the second's bottom left.
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f}) out[i++] = c + right * (w * sx) + up * (h * sy);
    }
    return out;
}

}  // namespace platform
