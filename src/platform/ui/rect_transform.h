#pragma once

#include <array>

#include "platform/core/rect.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"

namespace platform {

class Canvas;
class Transform;
template <class T>
class TypeBuilder;

// The rectangle of a widget, relative to its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of its own rectangle), the pivot's offset from the anchors and the size beyond the
// anchors' span, all in canvas units. The object's transform keeps the hierarchy and the local scale.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    // Stays out of its parent's layout group.
    bool ignoreLayout = false;

    // Own rectangle in canvas units, the pivot at the origin.
    Rect rect() const;
    Vector2 size() const;
    // Keeps the anchors and changes sizeDelta so that the rectangle gets this size.
    void setSize(Vector2 size);
    // The size inside a parent of `parentSize` when no layout group decides it.
    Vector2 sizeIn(Vector2 parentSize) const;
    // On screen, pixels from the bottom left.
    Rect screenRect() const;
    // The pivot: screen pixels (depth 0) on a screen-space canvas, world units on a world-space one.
    Vector3 position() const;
    // Moves the pivot there by changing anchoredPosition (a layout group above overrides it).
    void setPosition(Vector3 position);
    // Corners bottom left, top left, top right, bottom right, as position() measures them.
    std::array<Vector3, 4> worldCorners() const;
    // With keepScreenPlacement the widget keeps its place and size on screen (its offsets and scale are
    // recomputed, anchors and pivot stay); otherwise it keeps its values and takes the new parent's
    // layout. Between canvases of different kinds the values are kept.
    void setParent(Transform* parent, bool keepScreenPlacement = true);
    // The root canvas above it; null outside any canvas.
    const Canvas* canvas() const;

    static void describe(TypeBuilder<RectTransform>& t);
};

}  // namespace platform
