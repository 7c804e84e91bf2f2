#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/ads/ad.h"
#include "platform/ads/house_ad_settings.h"

namespace platform::ads {

class SimulatedAdNetwork;

// An ad of the simulated network. Its handlers are called with its handler lock held, which is
// what lets clearHandlers() promise that none is running once it returns.
class SimulatedAd final : public Ad, public std::enable_shared_from_this<SimulatedAd> {
public:
    enum class Status { New, Loading, Loaded, FailedToLoad, Showing, Shown, Destroyed };

    SimulatedAd(SimulatedAdNetwork& network, AdKind kind, std::string adUnitId);

    AdKind kind() const override { return adKind; }
    void setHandlers(AdHandlers handlers) override;
    void clearHandlers() override;
    void load(const AdRequest& request) override;
    bool isLoaded() const override;
    void show(std::function<void(double)> onReward = {}) override;
    void destroy() override;

    const std::string& adUnitId() const { return unit; }
    Status status() const;
    void setStatus(Status s);
    // Moves from `from` to `to` only if the ad is in `from`.
    bool moveStatus(Status from, Status to);
    HouseAd houseAd() const;
    void setHouseAd(HouseAd ad);
    double shownAt() const;
    void setShownAt(double t);

    // Calls `raise` with the handlers (and the reward callback given to show()) under the lock.
    template <class F>
    void raise(F&& raise) {
        std::lock_guard guard(handlerLock);
        raise(handlers, rewardCallback);
    }

private:
    SimulatedAdNetwork& network;
    AdKind adKind;
    std::string unit;
    mutable std::mutex stateLock;
    Status state = Status::New;
    HouseAd shownAd;
    double showTime = 0;
    // Recursive: a handler may replace or clear its own ad's handlers.
    std::recursive_mutex handlerLock;
    AdHandlers handlers;
    std::function<void(double)> rewardCallback;
};

}  // namespace platform::ads
