#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/core/color.h"

namespace platform {
class JsonCursor;
class Log;
}  // namespace platform

namespace platform::ads {

// One of the game's own ads that the simulated network serves.
struct HouseAd {
    std::string title;
    std::string text;
    Color color{0.2f, 0.3f, 0.5f, 1};
};

// How the simulated network behaves: content/ads.json, and a scenario may override any key.
// Seconds are real seconds; rates are chances in 0..1, drawn from the App's seed.
struct HouseAdSettings {
    double loadLatency = 0.5;      // request to loaded or failed
    double showLatency = 0.0;      // show() to opening or failed to show
    double fillRate = 1.0;         // chance that a request that did not fail gets an ad
    double loadFailureRate = 0.0;  // chance that a request fails with a network error
    double showFailureRate = 0.0;  // chance that a loaded ad fails to show
    double countdown = 5.0;        // seconds until a full-screen ad may be closed and a reward is earned
    double autoClose = 0.0;        // > 0: a full-screen ad closes by itself after this many seconds
    double rewardAmount = 10.0;
    std::string currencyCode = "USD";
    long long paidValue = 1000;  // micros per paid event
    std::vector<AdapterStatus> adapters{{"House ads", AdapterState::Ready}};
    std::vector<HouseAd> houseAds{{"Ramparts", "Hold the walls!", {0.2f, 0.3f, 0.5f, 1}}};

    // Reads the keys present in `c` over the current values; throws ContentError on a fault, leaving
    // this untouched.
    void apply(const JsonCursor& c);
    // The file's settings over the defaults; a missing file keeps the defaults, a bad one is logged.
    static HouseAdSettings load(const std::filesystem::path& file, Log& log);
};

}  // namespace platform::ads
