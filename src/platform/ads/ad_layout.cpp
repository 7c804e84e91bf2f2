/*
 * Computes the ad rectangles from the screen size, scaling by the shorter side.
 */
#include "platform/ads/ad_layout.h"

#include <algorithm>

namespace platform::ads {

AdLayout AdLayout::of(int width, int height, AdPosition bannerPosition, AdSize bannerSize) {
    AdLayout l;
    float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    // A 1080 x 1920 screen gives 2.25, so a 320 x 50 banner becomes 720 x 112.5 and starts at x =
    // 180.
    l.scale = std::max(1.0f, std::min(w, h) / 480.0f);
    float bw = std::min(w, float(bannerSize.width) * l.scale), bh = float(bannerSize.height) * l.scale;
    float y = bannerPosition == AdPosition::Top ? h - bh : 0;
    l.bannerStrip = {0, y, w, bh};
    l.banner = {(w - bw) / 2, y, bw, bh};
    l.card = {w * 0.1f, h * 0.1f, w * 0.8f, h * 0.8f};
    float c = 48 * l.scale;
    l.closeButton = {l.card.xMax() - c - 12 * l.scale, l.card.yMax() - c - 12 * l.scale, c, c};
    return l;
}

}  // namespace platform::ads
