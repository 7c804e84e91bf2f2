#pragma once

#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/house_ad_settings.h"

namespace platform::ads {

// One house ad on screen, as the window draws it and the dump records it.
struct AdOnScreen {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    HouseAd ad;
    // Full-screen ads: seconds until the close button shows; 0 once it does.
    double secondsLeft = 0;
    bool closable = false;
};

struct AdScreen {
    std::optional<AdOnScreen> banner;
    AdPosition bannerPosition = AdPosition::Top;
    AdSize bannerSize;
    std::optional<AdOnScreen> fullScreen;
};

// An ad that went on screen, for the dump.
struct ShownAd {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    std::string title;
    double time = 0;  // the network's clock, real seconds
};

}  // namespace platform::ads
