#pragma once

#include "platform/ads/ad_screen.h"

struct ImDrawList;

namespace platform {
class ImGuiGlBackend;
}

namespace platform::ads {

// Draws the house ads over everything else: the banner strip, and a full-screen ad as a card on a
// darkened screen with its close button, or the seconds left until it shows.
class HouseAdPainter {
public:
    explicit HouseAdPainter(const ImGuiGlBackend& fonts) : fonts(fonts) {}

    void paint(const AdScreen& screen, int width, int height, ImDrawList& list) const;

private:
    const ImGuiGlBackend& fonts;
};

}  // namespace platform::ads
