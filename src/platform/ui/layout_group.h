#pragma once

#include <optional>
#include <vector>

#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/scene/behaviour.h"

namespace platform {

class GameObject;
template <class T>
class TypeBuilder;

enum class LayoutDirection { Horizontal, Vertical, Grid };

// A container whose active children take its layout, from the top left in child order: a row, a
// column, or a grid of cells filled row by row. While the group is enabled it decides the children's
// places (their anchors and offsets are not used); their own local scale still applies.
class LayoutGroup final : public Behaviour {
public:
    LayoutDirection direction = LayoutDirection::Horizontal;
    // Gap between neighbours: x across, y down (canvas units).
    Vector2 spacing;
    // Size of every child; a zero component keeps the child's own size along that axis (rows and
    // columns) or 100 (grids).
    Vector2 cellSize;
    // Space kept free at the left and at the top.
    Vector2 padding;
    // Grid columns; 0 fits as many as the width allows.
    int constraintCount = 0;

    // Each direct child's rectangle in the container's own units (pivot at its origin), or nothing
    // for a child that takes no part. `area` is the container's rectangle.
    std::vector<std::optional<Rect>> arrange(Rect area) const;

    static void describe(TypeBuilder<LayoutGroup>& t);
};

}  // namespace platform
