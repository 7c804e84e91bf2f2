#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

enum class AppState { Background = 0, Foreground = 1 };
enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };
enum class AdapterState { NotReady = 0, Ready = 1 };
enum class ChildDirectedTreatment { Unspecified = -1, No = 0, Yes = 1 };

// In density-independent pixels; the standard banner is 320 x 50.
struct AdSize {
    int width = 320;
    int height = 50;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct RequestConfiguration {
    ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
};

struct AdError {
    int code = 0;
    std::string message;
    // The whole error as one text: "Code 3: No fill."
    std::string text() const;
};

// A paid event's value: micros of the currency.
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
};

struct AdapterStatus {
    std::string name;
    AdapterState state = AdapterState::NotReady;
};

// "Background" or "Foreground".
std::string_view appStateName(AppState state);
// "banner", "interstitial", "rewarded", "rewarded interstitial", "app open".
std::string_view kindName(AdKind kind);

}  // namespace platform::ads
