#pragma once

#include <string_view>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/ui/text.h"

struct ImDrawList;

namespace platform {

class ImGuiGlBackend;
class Input;
class Plot;
class Screen;
struct SpriteLook;
class UserInterface;

// Fills a draw list with what lies on top of the 3D scene: screen-space canvases (images with their
// fill, sprites, texts, outlines, group opacity), text on world-space canvases, an open drop-down's
// list, the GUI pass's boxes and the cursor's picture. Rectangles come in screen pixels from the
// bottom left and are turned over for the list, whose origin is the top left.
class UiPainter {
public:
    static constexpr float cursorSize = 32;  // pixels across a cursor picture

    explicit UiPainter(const ImGuiGlBackend& fonts) : fonts(fonts) {}

    void paint(UserInterface& ui, const Input& input, const Screen& screen, ImDrawList& list);

private:
    // `r` in list coordinates (top left origin).
    void shape(ImDrawList& list, const SpriteLook& look, Rect r, Color tint, float alpha, float scale);
    // A plot's marks inside `r` (list coordinates).
    void marks(ImDrawList& list, const Plot& plot, Rect r, float alpha, float scale);
    void text(ImDrawList& list, std::string_view s, float pixels, Rect r, TextAlignment alignment,
              Color color);

    const ImGuiGlBackend& fonts;
    float screenHeight = 0;
};

}  // namespace platform
