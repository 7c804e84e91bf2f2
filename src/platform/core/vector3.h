/*
 * A three-float vector with the arithmetic, products and stepping helpers that work on positions
 * and directions. Operators return new values and the compound forms assign the plain result back.
 * Lengths all come from sqrMagnitude, and the functions that divide by a length first guard
 * against one near zero.
 */
#pragma once

#include <cmath>

namespace platform {

// World vector; y is up, z is forward (left-handed, as the content's Euler angles assume).
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;

    // Avoids the square root, so it suits comparing lengths, provided the other side is squared
    // too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The zero vector normalises to zero rather than to NaN.
    Vector3 normalized() const {
        float m = magnitude();
        // Lengths up to 1e-12 count as zero, which keeps the division from blowing up. (0, 3, 4)
        // has length 5 and gives (0, 0.6, 0.8).
        return m > 1e-12f ? *this / m : zero();
    }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: cross(right(), up()) is (0, 0, 1), which is
    // forward(), and swapping them gives its opposite.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    // t is not clamped: from x = 0 to x = 10, a t of 0.5 gives 5 and a t of 1.5 runs on to 15.
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Moves from current toward target by at most maxDelta, landing on target when closer.
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // The second test covers a maxDelta of 0 with the points already together, where d / m
        // would divide by zero. Otherwise the step has length maxDelta: from z = 0 toward z = 10
        // by 3 lands on z = 3.
        if (m <= maxDelta || m < 1e-12f) return target;
        return current + d / m * maxDelta;
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace platform
