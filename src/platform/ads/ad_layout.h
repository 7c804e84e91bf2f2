#pragma once

#include "platform/ads/ad_types.h"
#include "platform/core/rect.h"

namespace platform::ads {

// Where the house ads sit on a screen of `width` x `height` pixels, from the bottom left: the banner
// strip across the top (or bottom), the full-screen card and its close button.
struct AdLayout {
    Rect banner, bannerStrip, card, closeButton;
    float scale = 1;  // pixels per density-independent pixel

    static AdLayout of(int width, int height, AdPosition bannerPosition, AdSize bannerSize);
};

}  // namespace platform::ads
