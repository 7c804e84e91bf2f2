#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ads/ad_screen.h"
#include "platform/ads/ad_worker.h"
#include "platform/ads/house_ad_settings.h"
#include "platform/ads/service.h"
#include "platform/core/random.h"

namespace platform {
class Input;
}

namespace platform::ads {

class SimulatedAd;

// An ad network of our own that serves the game's house ads. Loads take `loadLatency` and may fail
// or go unfilled as the settings say; a full-screen ad shows a card whose close button appears after
// `countdown` seconds (when the rewarded kinds pay); a banner sits in a strip. Every event is raised
// on the network's thread, in frame step 3, before the main-thread queue runs; chances are drawn
// from the seed, so a headless run is repeatable.
class SimulatedAdNetwork final : public Service {
public:
    struct Params {
        // Hands work to the main thread (the App's queue, run in frame step 3).
        std::function<void(std::function<void()>)> post;
        // Clicks on the ads; none: nothing is ever clicked.
        const Input* input = nullptr;
        std::uint64_t seed = 0;
        HouseAdSettings settings;
    };

    explicit SimulatedAdNetwork(Params params);
    ~SimulatedAdNetwork() override;

    void setPauseOnBackground(bool pause) override;
    void setRequestConfiguration(const RequestConfiguration& configuration) override;
    void initialize(InitializationCallback done) override;
    int subscribeAppState(AppStateListener listener) override;
    void unsubscribeAppState(int id) override;
    void runOnMainThread(std::function<void()> action) override;
    std::shared_ptr<Ad> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    std::shared_ptr<Ad> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<Ad> createRewarded(const std::string& adUnitId) override;
    void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback done) override;
    void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback done) override;
    void openInspector(std::function<void(std::optional<AdError>)> closed) override;

    // Frame step 3, before the main-thread queue: takes a click on an ad of a `width` x `height`
    // screen, moves the clock to `now` (real seconds) and waits while the network's thread raises
    // every event due by then.
    void frame(double now, int width, int height);
    // The App moved between background and foreground; subscribers hear it from the network's thread.
    void reportAppState(AppState state);

    // With nobody to click (a headless run), a full-screen ad closes as soon as its countdown is over.
    void setClosesByItself(bool closes);
    HouseAdSettings settings() const;
    void setSettings(HouseAdSettings settings);
    AdScreen screen() const;
    // A full-screen ad is on screen: the game underneath takes no pointer input.
    bool coversScreen() const;
    std::vector<ShownAd> shown() const;
    bool pausesOnBackground() const;
    RequestConfiguration requestConfiguration() const;
    AdWorker& worker() { return thread; }

    // For SimulatedAd, from the main thread.
    void startLoad(const std::shared_ptr<SimulatedAd>& ad, const AdRequest& request);
    void startShow(const std::shared_ptr<SimulatedAd>& ad);
    void takeOffScreen(const SimulatedAd& ad);

private:
    std::shared_ptr<SimulatedAd> make(AdKind kind, const std::string& adUnitId);
    // The rest run on the network's thread.
    void finishLoad(const std::shared_ptr<SimulatedAd>& ad, const LoadCallback& done);
    void finishShow(const std::shared_ptr<SimulatedAd>& ad);
    void earnReward(const std::shared_ptr<SimulatedAd>& ad);
    void close(const std::shared_ptr<SimulatedAd>& ad);
    void clickBanner(const std::shared_ptr<SimulatedAd>& ad);
    // With the lock held.
    void record(ShownAd ad);
    // Uniform in [0, 1).
    double draw();

    mutable std::mutex lock;
    HouseAdSettings config;
    RequestConfiguration requests;
    bool pauseOnBackground = false;
    bool closesByItself = false;
    std::weak_ptr<SimulatedAd> bannerAd, fullScreenAd;
    AdPosition bannerPosition = AdPosition::Top;
    AdSize bannerSize;
    std::vector<ShownAd> history;
    Random rng;
    std::size_t nextHouseAd = 0;
    std::function<void(std::function<void()>)> post;
    const Input* input;
    // Held while listeners run, so that unsubscribing waits for a call in flight.
    std::recursive_mutex listenerLock;
    std::map<int, AppStateListener> listeners;
    int nextListener = 1;
    // Last: its thread stops before anything it uses goes.
    AdWorker thread;
};

}  // namespace platform::ads
