#pragma once

#include "platform/core/vector2.h"
#include "platform/scene/behaviour.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a widget tree. A screen-space canvas covers the screen, measured in canvas units that
// scale with the screen against a reference resolution; a world-space canvas is a rectangle placed by
// its transform (health bars over units) and is drawn only: it takes no pointer events.
// A canvas inside another canvas only draws as a layer of its own when it overrides the sorting.
class Canvas final : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    // 0 scales with the width, 1 with the height, between blends the two.
    float matchWidthOrHeight = 0.5f;
    // Pixels per canvas unit for a constant pixel size.
    float scaleFactor = 1;
    // Higher draws on top and takes the pointer first.
    int sortingOrder = 0;
    bool overrideSorting = false;

    // Pixels per canvas unit on the App's screen now (screen-space canvases).
    float scale() const;
    // A size measured in screen pixels, in canvas units (for sizeDelta).
    Vector2 toCanvasUnits(Vector2 pixels) const { return pixels / scale(); }
    // No canvas above it in the hierarchy.
    bool isRootCanvas() const;

    static void describe(TypeBuilder<Canvas>& t);
};

}  // namespace platform
