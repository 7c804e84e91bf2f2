/*
 * Draws an AdScreen snapshot as shapes in an ImGui draw list. paint() takes its rectangles from
 * AdLayout, as the network's frame() does for clicks, so both must be given the same screen size
 * for clicks to land on what is drawn. Painter turns those rectangles, measured from the bottom
 * left, into the list's top-left coordinates. Later shapes cover earlier ones, so the order of the
 * calls is the stacking order.
 */
#include "platform/ads/window/house_ad_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/ads/ad_layout.h"
#include "platform/render/window/imgui_gl_backend.h"

namespace platform::ads {

namespace {

ImU32 packed(Color c, float alpha = 1) {
    // Clamps first, so a channel out of range cannot spill into its neighbour, then rounds to the
    // nearest step: 0.5 becomes 128.
    auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

// Moves each channel the fraction `by` of its way to white and keeps alpha: 0.2 by 0.75 gives 0.8.
Color lighter(Color c, float by) {
    return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a};
}

struct Painter {
    const ImGuiGlBackend& fonts;
    ImDrawList& list;
    // Needed to flip y: at a height of 600, a rect from 0 to 50 has its top at 550 and its bottom
    // at 600.
    float height;

    // `r` from the bottom left, as the layout gives it.
    ImVec2 topLeft(Rect r) const { return {r.x, height - r.yMax()}; }
    ImVec2 bottomRight(Rect r) const { return {r.xMax(), height - r.y}; }

    void box(Rect r, Color c, float rounding = 0) {
        list.AddRectFilled(topLeft(r), bottomRight(r), packed(c), rounding);
    }

    // Centred on `centre` (list coordinates), wrapped to `wrap` pixels.
    void text(const std::string& s, float pixels, ImVec2 centre, float wrap, Color c) {
        ImFont* font = fonts.font(pixels);
        // Measured with the same font, size and wrap as it is drawn with; otherwise the text would
        // sit off centre.
        ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, wrap, s.c_str());
        list.AddText(font, pixels, {centre.x - size.x / 2, centre.y - size.y / 2}, packed(c), s.c_str(),
                     nullptr, wrap);
    }

    void badge(ImVec2 at, float scale) {
        ImVec2 end{at.x + 34 * scale, at.y + 20 * scale};
        list.AddRectFilled(at, end, packed({1, 0.8f, 0.2f, 1}), 3 * scale);
        text("Ad", 14 * scale, {(at.x + end.x) / 2, (at.y + end.y) / 2}, 100 * scale, {0.1f, 0.1f, 0.1f, 1});
    }
};

std::string caption(AdKind kind) {
    switch (kind) {
        case AdKind::Rewarded:
        case AdKind::RewardedInterstitial:
            return "Watch to the end for your reward";
        case AdKind::AppOpen:
            return "Welcome back";
        default:
            return "Advertisement";
    }
}

}  // namespace

void HouseAdPainter::paint(const AdScreen& screen, int width, int height, ImDrawList& list) const {
    if (!screen.banner && !screen.fullScreen) return;
    AdLayout l = AdLayout::of(width, height, screen.bannerPosition, screen.bannerSize);
    Painter p{fonts, list, float(height)};
    float s = l.scale;
    // A full-screen ad hides the banner, just as it takes the banner's clicks.
    if (screen.banner && !screen.fullScreen) {
        const HouseAd& ad = screen.banner->ad;
        p.box(l.bannerStrip, {0.05f, 0.05f, 0.07f, 0.92f});
        p.box(l.banner, ad.color, 4 * s);
        ImVec2 tl = p.topLeft(l.banner), br = p.bottomRight(l.banner);
        p.badge({tl.x + 6 * s, tl.y + 6 * s}, s * 0.8f);
        float mid = (tl.y + br.y) / 2;
        p.text(ad.title, 16 * s, {(tl.x + br.x) / 2, mid - 9 * s}, l.banner.width - 60 * s, {1, 1, 1, 1});
        p.text(ad.text, 11 * s, {(tl.x + br.x) / 2, mid + 11 * s}, l.banner.width - 60 * s,
               lighter(ad.color, 0.75f));
    }
    if (screen.fullScreen) {
        const AdOnScreen& on = *screen.fullScreen;
        p.box({0, 0, float(width), float(height)}, {0, 0, 0, 0.78f});
        p.box(l.card, on.ad.color, 12 * s);
        ImVec2 tl = p.topLeft(l.card), br = p.bottomRight(l.card);
        float cx = (tl.x + br.x) / 2, w = l.card.width * 0.8f;
        p.badge({tl.x + 16 * s, tl.y + 16 * s}, s);
        p.text(caption(on.kind), 14 * s, {cx, tl.y + 30 * s}, w, lighter(on.ad.color, 0.7f));
        p.text(on.ad.title, 40 * s, {cx, tl.y + l.card.height * 0.4f}, w, {1, 1, 1, 1});
        p.text(on.ad.text, 20 * s, {cx, tl.y + l.card.height * 0.58f}, w, lighter(on.ad.color, 0.8f));
        ImVec2 c0 = p.topLeft(l.closeButton), c1 = p.bottomRight(l.closeButton);
        ImVec2 centre{(c0.x + c1.x) / 2, (c0.y + c1.y) / 2};
        // The circle is only the look; a click counts anywhere in the closeButton rectangle.
        float radius = l.closeButton.width / 2;
        list.AddCircleFilled(centre, radius, packed({0, 0, 0, 0.55f}), 32);
        if (on.closable) {
            float d = radius * 0.4f;
            ImU32 white = packed({1, 1, 1, 1});
            list.AddLine({centre.x - d, centre.y - d}, {centre.x + d, centre.y + d}, white, 3 * s);
            list.AddLine({centre.x - d, centre.y + d}, {centre.x + d, centre.y - d}, white, 3 * s);
        } else {
            // Rounded up, so 4.2 seconds show as 5 and the last fraction as 1; at 0 the ad is
            // closable and the cross takes the number's place.
            p.text(std::to_string(int(std::ceil(on.secondsLeft))), 20 * s, centre, 100 * s, {1, 1, 1, 1});
        }
    }
}

}  // namespace platform::ads
