/*
 * Works out how many pixels a canvas unit covers, either from a fixed factor or by comparing the
 * screen with the reference resolution. It also tells whether a canvas is outermost, and registers
 * the settings and the names their enum values have in content.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/type_registry.h"
#include "platform/content/vector2_codec.h"
#include "platform/core/service_directory.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"

namespace platform {

template <>
struct EnumNames<RenderMode> {
    static constexpr std::array<std::pair<std::string_view, RenderMode>, 2> table{
        {{"screenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"worldSpace", RenderMode::WorldSpace}}};
};

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array<std::pair<std::string_view, CanvasScaleMode>, 2> table{
        {{"constantPixelSize", CanvasScaleMode::ConstantPixelSize},
         {"scaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}}};
};

float Canvas::scale() const {
    // A factor of zero or less falls back to 1, so toCanvasUnits never divides by zero here.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    const Screen& screen = services().service<Screen>();
    // The ratios below need a positive reference size on both axes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blend in log space, so that a screen twice as wide and half as high comes out at 1.
    float logWidth = std::log2(float(screen.width()) / referenceResolution.x);
    float logHeight = std::log2(float(screen.height()) / referenceResolution.y);
    // Outside 0 to 1 the blend would run past the width or height ratio.
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 3840x1080 screen against 1920x1080 the logs are 1 and 0; a match of 0.5 gives 2 to the
    // power 0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const {
    // The walk begins at the parent, so this canvas does not count against itself.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("overrideSorting", &Canvas::overrideSorting);
}

}  // namespace platform
