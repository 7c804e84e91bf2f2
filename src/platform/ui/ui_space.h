#pragma once

#include <optional>

#include "platform/core/rect.h"
#include "platform/core/vector3.h"

namespace platform {

class Canvas;
class GameObject;
class Screen;

// Where one widget lies: its rectangle in its own units (pivot at the origin) and the mapping from
// those units to its canvas's plane, which is the screen in pixels for a screen-space canvas and the
// canvas's own local plane for a world-space one. Rotations of widgets are not applied.
struct UiSpace {
    Rect rect;
    Vector2 offset;
    Vector2 scale{1, 1};
    const Canvas* canvas = nullptr;  // the root canvas; null outside any canvas (laid out on the screen)

    static UiSpace screen(const Screen& screen);
    static UiSpace root(const Canvas& canvas);
    // Walks up from `object` to its root canvas (or the screen) and down again.
    static UiSpace of(const GameObject& object);
    // The space of `child` inside this one, `parentObject` being the owner of this space (its layout
    // group places the child); `cell` is the child's cell when the caller has arranged the group.
    UiSpace child(const GameObject* parentObject, const GameObject& child, const Rect* cell = nullptr) const;

    Vector2 toPlane(Vector2 local) const {
        return {offset.x + scale.x * local.x, offset.y + scale.y * local.y};
    }
    Vector2 fromPlane(Vector2 plane) const;
    // A world point: the screen pixel with depth 0 for a screen-space canvas.
    Vector3 toWorld(Vector2 local) const;
    // Pixels from the bottom left; nullopt when the main camera does not see a world-space point.
    std::optional<Vector2> toScreen(Vector2 local) const;
    // The rectangle on screen in pixels (the bounds of the corners); empty when not seen.
    Rect screenRect() const;
};

}  // namespace platform
