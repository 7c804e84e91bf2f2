#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad.h"
#include "platform/ads/ad_types.h"

namespace platform::ads {

// The ad service that the game's ad manager drives. Small on purpose: a real network's library can
// stand behind it. Every callback may run on a thread of the service's own and may arrive after its
// caller is gone, so callers guard what they capture and hand their work to the main thread with
// runOnMainThread().
class Service {
public:
    using InitializationCallback = std::function<void(const std::vector<AdapterStatus>&)>;
    // Either the ad or the error.
    using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;
    using AppStateListener = std::function<void(AppState)>;

    virtual ~Service() = default;

    virtual void setPauseOnBackground(bool pause) = 0;
    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void initialize(InitializationCallback done) = 0;

    // Returns an id > 0; once unsubscribeAppState(id) returns, the listener is not running and
    // will not run.
    virtual int subscribeAppState(AppStateListener listener) = 0;
    virtual void unsubscribeAppState(int id) = 0;
    // Runs `action` on the main thread at the next frame's main-thread step.
    virtual void runOnMainThread(std::function<void()> action) = 0;

    static AdSize standardBanner() { return {}; }
    virtual std::shared_ptr<Ad> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) = 0;
    virtual std::shared_ptr<Ad> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<Ad> createRewarded(const std::string& adUnitId) = 0;
    virtual void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          LoadCallback done) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                             const AdRequest& request, LoadCallback done) = 0;

    // The service's inspector screen; `closed` hears an error, or none when it opened and closed.
    virtual void openInspector(std::function<void(std::optional<AdError>)> closed) = 0;
};

}  // namespace platform::ads
