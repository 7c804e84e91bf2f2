/*
 * A pair of floats with component-wise arithmetic, passed and returned by value. The compound
 * operators are built on the plain ones, so a change to + or - reaches += and -= too.
 */
#pragma once

#include <cmath>

namespace platform {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Compares components exactly, with no tolerance: results that differ by rounding are unequal,
    // and a vector holding NaN does not equal itself.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

}  // namespace platform
