#pragma once

#include "platform/core/vector3.h"

namespace platform {

// Unit rotation. Euler angles are in degrees and apply roll (z), then pitch (x), then yaw (y).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion identity() { return {}; }
    static Quaternion euler(float pitch, float yaw, float roll);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Rotation whose forward (0, 0, 1) is `forward` and whose up is as close to `up` as possible.
    // A zero forward gives the identity.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The same for a forward already of unit length, which is not normalised again.
    static Quaternion lookRotationUnit(Vector3 unitForward, Vector3 up = Vector3::up());
    // Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static float angle(Quaternion a, Quaternion b);
    static constexpr float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Pitch in [-90, 90], yaw and roll in (-180, 180].
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }

    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace platform
