#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"

namespace platform {

// A 4×4 matrix stored column by column, as GL takes it. Clip space keeps the world's handedness:
// x right, y up, depth growing away from the eye, so nothing is mirrored on the way to the screen.
struct Matrix4 {
    std::array<float, 16> m{};

    float& at(int row, int col) { return m[std::size_t(col * 4 + row)]; }
    float at(int row, int col) const { return m[std::size_t(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    static Matrix4 identity() {
        Matrix4 r;
        for (int i = 0; i < 4; ++i) r.at(i, i) = 1;
        return r;
    }

    // World to a frame at `position` turned by `rotation`, whose axes are right, up and forward.
    static Matrix4 view(Vector3 position, Quaternion rotation) {
        Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(),
                           rotation * Vector3::forward()};
        Matrix4 r = identity();
        for (int row = 0; row < 3; ++row) {
            r.at(row, 0) = axes[row].x;
            r.at(row, 1) = axes[row].y;
            r.at(row, 2) = axes[row].z;
            r.at(row, 3) = -Vector3::dot(axes[row], position);
        }
        return r;
    }

    // Vertical field of view in degrees; depth near..far maps to -1..1.
    static Matrix4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
        float f = 1.0f / std::tan(fovDegrees * 0.5f * std::numbers::pi_v<float> / 180.0f);
        Matrix4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        r.at(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
        r.at(3, 2) = 1;
        return r;
    }

    // The box [left, right] × [bottom, top] × [nearPlane, farPlane] onto -1..1 on every axis.
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane) {
        Matrix4 r = identity();
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        r.at(2, 2) = 2 / (farPlane - nearPlane);
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return r;
    }

    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
                r.at(row, col) = s;
            }
        return r;
    }

    // With the perspective divide.
    Vector3 transformPoint(Vector3 p) const {
        float v[4];
        for (int row = 0; row < 4; ++row)
            v[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
        float w = std::abs(v[3]) > 1e-12f ? v[3] : 1e-12f;
        return {v[0] / w, v[1] / w, v[2] / w};
    }
};

}  // namespace platform
