/*
 * Builds, blends and takes apart rotations, with angles in degrees outside and radians inside. The
 * Euler builder multiplies three single-axis turns, and eulerAngles undoes exactly that product,
 * so a change of order in one must be made in the other. The look rotation builds three
 * perpendicular axes and converts them as a matrix. Results that may have drifted from unit length
 * pass through normalized, which also turns a near-zero quaternion into the identity.
 */
#include "platform/core/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float degToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float radToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Quaternion Quaternion::euler(float pitch, float yaw, float roll) {
    Quaternion qx = angleAxis(pitch, Vector3::right());
    Quaternion qy = angleAxis(yaw, Vector3::up());
    Quaternion qz = angleAxis(roll, Vector3::forward());
    return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about up gives about (0, 0.707, 0, 0.707).
    float half = degrees * degToRad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    return lookRotationUnit(forward.normalized(), up);
}

Quaternion Quaternion::lookRotationUnit(Vector3 f, Vector3 up) {
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: any right axis will do; keep it stable.
        r = Vector3::cross(std::abs(f.z) < 0.9f ? Vector3::forward() : Vector3::right(), f);
    }
    r = r.normalized();
    // Already of unit length, because f and r are perpendicular unit vectors.
    Vector3 u = Vector3::cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times the size of one component, so the choice keeps that
    // component well away from zero. A half turn about y has the diagonal (-1, 1, -1) and trace
    // -1, takes the m11 branch with s = 4, and gives (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap stops rounding above 1 from making
    // acos return NaN.
    float d = std::min(std::abs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * radToDeg;
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Inverse of q = qy * qx * qz: read pitch from the rotated forward axis, then yaw and roll.
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch, yaw, roll;
    if (std::abs(sinPitch) > 0.99999f) {
        // Gimbal lock: fold roll into yaw.
        pitch = std::copysign(90.0f, sinPitch);
        // Yaw comes from the rotated right axis here, since the forward axis points almost
        // straight up or down and has no usable heading.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * radToDeg;
        roll = 0;
    } else {
        pitch = std::asin(sinPitch) * radToDeg;
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * radToDeg;
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * radToDeg;
    }
    // atan2 can return either end of the circle; -180 becomes 180 so that each heading has one
    // value.
    auto wrap = [](float a) { return a <= -180.0f ? a + 360.0f : a; };
    return {pitch, wrap(yaw), wrap(roll)};
}

}  // namespace platform
