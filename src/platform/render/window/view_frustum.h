#pragma once

#include <array>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/render/window/matrix4.h"

namespace platform {

// What a perspective camera sees: the eye, its turn, the vertical field of view in degrees, width
// over height and the clip distances along its forward axis.
struct ViewFrustum {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000;

    Matrix4 viewMatrix() const { return Matrix4::view(position, rotation); }
    Matrix4 projection() const { return Matrix4::perspective(fieldOfView, aspect, nearPlane, farPlane); }
    Matrix4 viewProjection() const { return projection() * viewMatrix(); }

    // The eight corners of the slice between two distances along the forward axis.
    std::array<Vector3, 8> corners(float fromDistance, float toDistance) const;
};

}  // namespace platform
