#pragma once

#include "platform/core/vector2.h"

namespace platform {

// Axis-aligned rectangle: x, y of its minimum corner, then width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges included, so a point on the border counts as inside.
    constexpr bool contains(Vector2 p) const {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace platform
