#pragma once

#include <vector>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/ui/graphic.h"

namespace platform {

template <class T>
class TypeBuilder;

// A graphic of plain marks that its owner rewrites as often as it likes: filled areas, round dots and
// closed outlines, drawn in that order, tinted by the colour and clipped to the rectangle.
// Places are fractions of the rectangle from its bottom left (0..1; outside is clipped). A mark costs
// a few vertices, so thousands of dots are cheap; nothing is drawn in a headless build.
class Plot final : public Graphic {
public:
    struct Area {
        Rect rect;  // fractions
        Color color;
    };
    struct Dot {
        Vector2 at;
        Color color;
    };
    // A closed line through the points, in order.
    struct Loop {
        std::vector<Vector2> points;
        Color color;
    };

    // Canvas units across a dot, and the width of a loop's line.
    float dotSize = 6;
    float lineWidth = 2;

    std::vector<Area> areas;
    std::vector<Dot> dots;
    std::vector<Loop> loops;

    // Keeps the vectors' storage, so that a redraw every frame allocates nothing.
    void clear();

    static void describe(TypeBuilder<Plot>& t);
};

}  // namespace platform
