#pragma once

#include <functional>

#include "platform/ads/ad_types.h"

namespace platform::ads {

// What an ad reports. Any of them may be empty. They may be called on any thread.
struct AdHandlers {
    std::function<void()> loaded, opening, closed, impression;
    std::function<void(const AdError&)> failedToLoad, failedToShow;
    std::function<void(const AdValue&)> paid;
    // The amount of the reward, for the rewarded kinds.
    std::function<void(double)> rewardEarned;
};

// One ad of one placement, as the ad service hands it out. Full-screen ads show once: a second
// show() is reported as a failure to show. After destroy() the ad reports nothing more and leaves the
// screen.
class Ad {
public:
    virtual ~Ad() = default;

    virtual AdKind kind() const = 0;
    // Replaces the handlers; once clearHandlers() returns, no handler of this ad is running or runs.
    virtual void setHandlers(AdHandlers handlers) = 0;
    virtual void clearHandlers() = 0;
    // Banner, interstitial and rewarded ads load on request; the others come loaded.
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // `onReward`, when given, hears the reward instead of the rewardEarned handler.
    virtual void show(std::function<void(double)> onReward = {}) = 0;
    virtual void destroy() = 0;
};

}  // namespace platform::ads
