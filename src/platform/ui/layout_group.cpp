/*
 * Works out rectangles for a container's children and returns them without moving anything.
 * arrange() walks the children in order, carrying a running x for rows, a running y for columns
 * and a count of placed children for grids. Since y grows upward, the layout starts at the area's
 * top edge and subtracts heights.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/type_registry.h"
#include "platform/content/vector2_codec.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

template <>
struct EnumNames<LayoutDirection> {
    static constexpr std::array<std::pair<std::string_view, LayoutDirection>, 3> table{
        {{"horizontal", LayoutDirection::Horizontal},
         {"vertical", LayoutDirection::Vertical},
         {"grid", LayoutDirection::Grid}}};
};

std::vector<std::optional<Rect>> LayoutGroup::arrange(Rect area) const {
    const auto& children = transform().childList();
    // One slot for each child, by child index; a skipped child's slot stays empty, so the caller
    // can still match slots to children.
    std::vector<std::optional<Rect>> cells(children.size());
    float left = area.x + padding.x;
    float top = area.yMax() - padding.y;
    Vector2 grid{cellSize.x > 0 ? cellSize.x : 100, cellSize.y > 0 ? cellSize.y : 100};
    int columns = constraintCount;
    if (columns <= 0) {
        // A row of n cells has only n - 1 gaps, so one spacing is added to the room first. With
        // width 320, no padding, cells of 100 and spacing 10, 330 / 110 gives 3 columns. The
        // minimum of 1 keeps the divisions by columns below valid in a narrow area.
        float room = area.width - padding.x + spacing.x;
        columns = std::max(1, int(std::floor(room / (grid.x + spacing.x))));
    }
    float x = left, y = top;
    int placed = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const GameObject& child = children[i]->gameObject();
        const RectTransform* rt = child.getComponent<RectTransform>();
        // A skipped child leaves no hole, since neither the running position nor the count moves
        // on.
        if (!child.activeSelf() || !rt || rt->ignoreLayout) continue;
        Vector2 own = rt->sizeIn({area.width, area.height});
        Vector2 size{cellSize.x > 0 ? cellSize.x : own.x, cellSize.y > 0 ? cellSize.y : own.y};
        switch (direction) {
            case LayoutDirection::Horizontal:
                // A Rect starts at its lower edge, so the height is taken off the top; children of
                // different heights line up along their upper edges.
                cells[i] = Rect{x, top - size.y, size.x, size.y};
                x += size.x + spacing.x;
                break;
            case LayoutDirection::Vertical:
                cells[i] = Rect{left, y - size.y, size.x, size.y};
                y -= size.y + spacing.y;
                break;
            case LayoutDirection::Grid: {
                // With 3 columns the fifth placed child (placed is 4) goes to column 1, row 1, and
                // its lower edge lies two cells and one gap below the top.
                int column = placed % columns, row = placed / columns;
                cells[i] = Rect{left + float(column) * (grid.x + spacing.x),
                                top - float(row + 1) * grid.y - float(row) * spacing.y, grid.x, grid.y};
                break;
            }
        }
        ++placed;
    }
    return cells;
}

void LayoutGroup::describe(TypeBuilder<LayoutGroup>& t) {
    t.field("direction", &LayoutGroup::direction)
        .field("spacing", &LayoutGroup::spacing)
        .field("cellSize", &LayoutGroup::cellSize)
        .field("padding", &LayoutGroup::padding)
        .field("constraintCount", &LayoutGroup::constraintCount);
}

}  // namespace platform
