/*
 * Turns the frame's user interface into Dear ImGui draw commands. paint() walks the draw list in
 * order and sends each graphic to text(), marks() or shape(), then adds the open dropdown, the GUI
 * boxes and the cursor, so later groups cover earlier ones. Draw-list and dropdown rectangles have
 * y running up and are flipped to ImGui's y-down space first; the helpers expect flipped
 * rectangles. The screen height stored at the start of paint() serves both the flip and the
 * cursor.
 */
#include "platform/render/window/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/render/window/imgui_gl_backend.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/plot.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/user_interface.h"

namespace platform {

namespace {
// Alpha is multiplied in before clamping, and adding 0.5 rounds to the nearest byte: 0.5 becomes
// 128.
ImU32 packed(Color c, float alpha = 1) {
    auto byte = [](float v) { return ImU32(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rect grown(Rect r, float dx, float dy) { return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy}; }

ImVec2 lo(Rect r) { return {r.x, r.y}; }
ImVec2 hi(Rect r) { return {r.xMax(), r.yMax()}; }

// UTF-8: the start of the character after `p`.
const char* nextChar(const char* p, const char* end) {
    // Moves at least one byte, then past continuation bytes of the form 10xxxxxx, so a three-byte
    // character is stepped over whole. Needs p < end.
    ++p;
    while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}
}  // namespace

void UiPainter::shape(ImDrawList& list, const SpriteLook& look, Rect r, Color tint, float alpha,
                      float scale) {
    ImU32 fill = packed(tinted(look.color, tint), alpha);
    // The border keeps its own colour and follows just the tint's alpha, so it fades with the
    // fill.
    ImU32 border = packed(look.border, alpha * tint.a);
    float bw = look.borderWidth * scale;
    ImVec2 c = {r.x + r.width / 2, r.y + r.height / 2};
    switch (look.shape) {
        case SpriteShape::Box:
        case SpriteShape::RoundedBox: {
            // A quarter of the shorter side, capped at 14 scaled units: at scale 1 a 40 × 100 box
            // gets 10 and a 100 × 100 box gets 14.
            float rounding = look.shape == SpriteShape::RoundedBox
                                 ? std::min(std::min(r.width, r.height) * 0.25f, 14 * scale)
                                 : 0;
            list.AddRectFilled(lo(r), hi(r), fill, rounding);
            if (bw > 0 && look.border.a > 0) list.AddRect(lo(r), hi(r), border, rounding, 0, bw);
            break;
        }
        case SpriteShape::Circle: {
            constexpr int segments = 40;
            for (int i = 0; i < segments; ++i) {
                float a = 2 * std::numbers::pi_v<float> * float(i) / segments;
                list.PathLineTo({c.x + std::cos(a) * r.width / 2, c.y + std::sin(a) * r.height / 2});
            }
            if (bw > 0 && look.border.a > 0) {
                // PathFillConvex clears the list's path, so the points are copied first for the
                // border drawn over the fill.
                std::vector<ImVec2> path(list._Path.begin(), list._Path.end());
                list.PathFillConvex(fill);
                list.AddPolyline(path.data(), int(path.size()), border, ImDrawFlags_Closed, bw);
            } else {
                list.PathFillConvex(fill);
            }
            break;
        }
        case SpriteShape::Triangle: {
            ImVec2 a{c.x, r.y}, b{r.xMax(), r.yMax()}, d{r.x, r.yMax()};
            list.AddTriangleFilled(a, b, d, fill);
            if (bw > 0 && look.border.a > 0) list.AddTriangle(a, b, d, border, bw);
            break;
        }
        case SpriteShape::Diamond: {
            ImVec2 a{c.x, r.y}, b{r.xMax(), c.y}, d{c.x, r.yMax()}, e{r.x, c.y};
            list.AddQuadFilled(a, b, d, e, fill);
            if (bw > 0 && look.border.a > 0) list.AddQuad(a, b, d, e, border, bw);
            break;
        }
    }
    if (!look.label.empty()) {
        // Fits the label by height and width: a 100 × 100 shape gives 55 pixels, one 60 wide and
        // 100 tall gives 36.
        float px = std::min(r.height * 0.55f, r.width * 0.6f);
        text(list, look.label, px, r, TextAlignment::MiddleCenter,
             {look.labelColor.r, look.labelColor.g, look.labelColor.b, look.labelColor.a * alpha * tint.a});
    }
}

// Works in two passes: it first splits the text into lines at newlines and word wraps, then places
// them, because the vertical alignment needs the line count. Lines point into s, so nothing is
// copied. Text taller than the rectangle spills out of it, as there is no clipping here.
void UiPainter::text(ImDrawList& list, std::string_view s, float pixels, Rect r, TextAlignment alignment,
                     Color color) {
    if (s.empty() || pixels < 1 || color.a <= 0) return;
    ImFont* font = fonts.font(pixels);
    // Word wrapping measures with a factor on the font's own size: 16 pixels from a font of size
    // 32 gives 0.5.
    float scale = pixels / font->FontSize;
    struct Line {
        const char *begin, *end;
    };
    std::vector<Line> lines;
    const char* p = s.data();
    const char* end = s.data() + s.size();
    // Including the end gives text that finishes in a newline its empty last line: "a\n" makes two
    // lines.
    while (p <= end) {
        const char* paragraphEnd = std::find(p, end, '\n');
        const char* q = p;
        // The wrapping loop doesn't run for an empty paragraph, so its blank line is added here.
        if (q == paragraphEnd) lines.push_back({q, q});
        while (q < paragraphEnd) {
            const char* wrap = font->CalcWordWrapPositionA(scale, q, paragraphEnd, std::max(r.width, pixels));
            // When not even one character fits, one is taken anyway; without this the loop might
            // not advance.
            if (wrap <= q) wrap = nextChar(q, paragraphEnd);
            const char* lineEnd = wrap;
            while (lineEnd > q && lineEnd[-1] == ' ') --lineEnd;
            // Trailing spaces are cut so that centred and right-aligned lines are measured by
            // their visible part.
            lines.push_back({q, lineEnd});
            // Resumes at the wrap point rather than the trimmed end, and the spaces skipped next
            // would otherwise indent the new line.
            q = wrap;
            while (q < paragraphEnd && *q == ' ') ++q;
        }
        p = paragraphEnd + 1;
    }
    float lineHeight = pixels * 1.15f;
    float total = lineHeight * float(lines.size());
    // Relies on the alignment values running row by row, three to a row: 5 gives column 2 and row
    // 1, right-aligned at mid-height.
    int column = int(alignment) % 3, row = int(alignment) / 3;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - total) / 2 : r.yMax() - total;
    ImU32 col = packed(color);
    for (const Line& line : lines) {
        float w = font->CalcTextSizeA(pixels, FLT_MAX, 0, line.begin, line.end).x;
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
        // The extra 15% of line height is split above and below: 20-pixel text has 23-pixel lines
        // and starts 1.5 down, before rounding. Whole-pixel positions keep the glyphs crisp.
        list.AddText(font, pixels, {std::round(x), std::round(y + (lineHeight - pixels) / 2)}, col,
                     line.begin, line.end);
        y += lineHeight;
    }
}

// Draws areas first, then dots, then closed loops, so lines end up on top. Colours are multiplied
// by the plot's own colour and the item's alpha.
void UiPainter::marks(ImDrawList& list, const Plot& plot, Rect r, float alpha, float scale) {
    // Plot coordinates are fractions of the rectangle with y up: (0, 0) is its bottom left and (1,
    // 1) its top right.
    auto at = [&](Vector2 f) { return ImVec2{r.x + f.x * r.width, r.yMax() - f.y * r.height}; };
    auto colour = [&](Color c) { return packed(tinted(c, plot.color), alpha); };
    // Marks outside the 0 to 1 range are cut at the plot's edge, and the clip already in force
    // still applies.
    list.PushClipRect(lo(r), hi(r), true);
    for (const Plot::Area& a : plot.areas) {
        // The area's yMax gives the upper edge on screen, so p is the top-left corner and q the
        // bottom-right.
        ImVec2 p = at({a.rect.x, a.rect.yMax()}), q = at({a.rect.xMax(), a.rect.y});
        list.AddRectFilled(p, q, colour(a.color));
    }
    // Below two pixels a dot would vanish; eight segments read as round at these sizes.
    float radius = std::max(plot.dotSize * scale / 2, 1.0f);
    for (const Plot::Dot& d : plot.dots) list.AddCircleFilled(at(d.at), radius, colour(d.color), 8);
    float width = std::max(plot.lineWidth * scale, 1.0f);
    std::vector<ImVec2> points;
    for (const Plot::Loop& l : plot.loops) {
        points.clear();
        for (Vector2 p : l.points) points.push_back(at(p));
        list.AddPolyline(points.data(), int(points.size()), colour(l.color), ImDrawFlags_Closed, width);
    }
    list.PopClipRect();
}

void UiPainter::paint(UserInterface& ui, const Input& input, const Screen& screen, ImDrawList& list) {
    screenHeight = float(screen.height());
    // On a screen 600 high, a rectangle at y = 100 with height 50 moves to 600 - 150 = 450.
    auto flip = [&](Rect r) { return Rect{r.x, screenHeight - r.yMax(), r.width, r.height}; };

    for (const UiDrawItem& item : ui.drawList()) {
        const RectTransform* rt = item.graphic->rectTransform();
        const Canvas* canvas = rt ? rt->canvas() : nullptr;
        bool world = canvas && canvas->renderMode == RenderMode::WorldSpace;
        if (item.screenRect.width <= 0 || item.screenRect.height <= 0 || item.alpha <= 0) continue;
        float scale = canvas && !world ? canvas->scale() : 1;
        if (world) {
            UiSpace space = UiSpace::of(item.graphic->gameObject());
            // Pixels per canvas unit as seen by the camera: a 100-unit-high rectangle covering 30
            // pixels gives 0.3. A zero height falls back to 1 to avoid the division.
            scale = space.rect.height > 0 ? item.screenRect.height / space.rect.height : 1;
        }
        const Outline* outline = item.graphic->gameObject().getComponent<Outline>();
        if (outline && !outline->enabled) outline = nullptr;

        if (const auto* label = dynamic_cast<const Text*>(item.graphic)) {
            Rect r = flip(item.screenRect);
            float px = float(label->fontSize) * scale;
            Color c = label->color;
            c.a *= item.alpha;
            if (outline) {
                Color oc = outline->effectColor;
                oc.a *= item.alpha;
                float dx = outline->effectDistance.x * scale, dy = outline->effectDistance.y * scale;
                // Four copies shifted to the diagonals go under the text, so the signs of the
                // effect distance don't matter.
                for (auto [ox, oy] : {std::pair{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}})
                    text(list, label->text, px, {r.x + ox, r.y + oy, r.width, r.height}, label->alignment,
                         oc);
            }
            text(list, label->text, px, r, label->alignment, c);
            continue;
        }
        if (const auto* plot = dynamic_cast<const Plot*>(item.graphic)) {
            // Plots on world-space canvases are skipped here, while world-space text above is
            // painted.
            if (!world) marks(list, *plot, flip(item.screenRect), item.alpha, scale);
            continue;
        }
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        if (!image || world) continue;  // world-space images are drawn in the scene
        Rect full = flip(item.screenRect);
        // The filled part is worked out in the y-up rectangle and flipped afterwards, so that it
        // matches the full one.
        Rect filled = flip(image->filledPart(item.screenRect));
        const SpriteLook* look = ui.sprites().find(image->sprite.name);
        // Stands in for a sprite name the library doesn't know; it lives until the end of this
        // item, as look may point to it.
        SpriteLook plain;
        if (!look) look = &plain;
        if (outline) {
            // The outline is a larger copy of the shape behind the image. A white fill takes on
            // the effect colour through the tint, and the border and label are removed to leave a
            // plain silhouette.
            SpriteLook edge = *look;
            edge.color = Color::white();
            edge.border = Color::clear();
            edge.label.clear();
            float dx = outline->effectDistance.x * scale, dy = outline->effectDistance.y * scale;
            Color oc = outline->effectColor;
            shape(list, edge, grown(full, std::abs(dx), std::abs(dy)), oc, item.alpha, scale);
        }
        // Tested after the outline, so an image filled to zero still shows its outline.
        if (filled.width <= 0 || filled.height <= 0) continue;
        // Partial images are clipped, not shrunk, so a half-filled circle looks cut instead of
        // squashed. The 0.01 margin absorbs float rounding from the flip.
        bool partial = filled.width < full.width - 0.01f || filled.height < full.height - 0.01f;
        if (partial) list.PushClipRect(lo(filled), hi(filled), true);
        shape(list, *look, full, image->color, item.alpha, scale);
        if (partial) list.PopClipRect();
    }

    if (const Dropdown* d = ui.openDropdown()) {
        for (int i = 0; i < int(d->options.size()); ++i) {
            Rect row = flip(d->optionRect(i));
            bool chosen = i == d->value();
            list.AddRectFilled(lo(row), hi(row),
                               chosen ? IM_COL32(200, 215, 240, 255) : IM_COL32(245, 245, 245, 255));
            list.AddRect(lo(row), hi(row), IM_COL32(120, 120, 120, 255));
            // Half the row height but at least 14: a row 40 high gets 20-pixel text. The text is
            // inset by 10 on both sides.
            text(list, d->options[std::size_t(i)], std::max(14.0f, row.height * 0.5f),
                 {row.x + 10, row.y, row.width - 20, row.height}, TextAlignment::MiddleLeft,
                 {0.1f, 0.1f, 0.1f, 1});
        }
    }

    for (const GuiBox& box : ui.guiBoxes()) {
        const GUIStyle& st = box.style;
        // Used without a flip, unlike the rectangles above: y here already runs down from the top.
        Rect r = box.rect;
        if (const SpriteLook* look = ui.sprites().find(st.sprite.name)) {
            shape(list, *look, r, st.background, 1, 1);
        } else {
            list.AddRectFilled(lo(r), hi(r), packed(st.background));
        }
        if (st.borderWidth > 0 && st.border.a > 0)
            list.AddRect(lo(r), hi(r), packed(st.border), 0, 0, st.borderWidth);
        // Two fifths of the height, held between 12 and 22 pixels: a box 40 high gets 16.
        text(list, box.text, std::clamp(r.height * 0.4f, 12.0f, 22.0f), r, TextAlignment::MiddleCenter,
             Color::white());
    }

    const CursorState& cursor = ui.cursor();
    if (const SpriteLook* look = ui.sprites().find(cursor.sprite.name)) {
        Vector2 m = input.mousePosition();
        // The mouse has y up while the hotspot is measured down from the sprite's top-left corner:
        // at height 600, mouse y 500 and hotspot y 8, the top is 92.
        Rect r{m.x - cursor.hotspot.x, screenHeight - m.y - cursor.hotspot.y, cursorSize, cursorSize};
        shape(list, *look, r, Color::white(), 1, 1);
    }
}

}  // namespace platform
