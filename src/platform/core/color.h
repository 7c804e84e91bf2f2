/*
 * A four-float colour value usable in constant expressions; nothing here clamps the components,
 * and alpha defaults to 1, so a colour built from three numbers is opaque.
 */
#pragma once

namespace platform {

// Linear colour with components in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color&) const = default;
};

}  // namespace platform
