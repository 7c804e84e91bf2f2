/*
 * Gives ad errors, app states and ad kinds their text form.
 */
#include "platform/ads/ad_types.h"

namespace platform::ads {

std::string AdError::text() const { return "Code " + std::to_string(code) + ": " + message; }

std::string_view appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

std::string_view kindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded interstitial";
        case AdKind::AppOpen:
            return "app open";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind is not handled above.
    return "banner";
}

}  // namespace platform::ads
