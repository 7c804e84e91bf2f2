/*
 * Simulates an ad network by turning loads, shows, clicks and closes into delayed events on a
 * worker thread. A load runs from startLoad() to finishLoad(), a show from startShow() to
 * finishShow(), which queues the reward and the closing in turn. Each of these later steps checks
 * the ad's status again, because the ad may have been destroyed or closed while the event waited.
 * frame() queues a click and then moves the clock that makes events due. `lock` guards the
 * settings and what is on screen, and is released before an ad's handlers run, so a handler may
 * call back into the network.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>

#include "platform/ads/ad_layout.h"
#include "platform/ads/simulated_ad.h"
#include "platform/input/input.h"

namespace platform::ads {

namespace {
using Status = SimulatedAd::Status;

bool rewarding(AdKind kind) { return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial; }
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Params params)
    : config(std::move(params.settings)),
      rng(params.seed),
      post(std::move(params.post)),
      input(params.input) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::setPauseOnBackground(bool pause) {
    std::lock_guard guard(lock);
    pauseOnBackground = pause;
}

void SimulatedAdNetwork::setRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard guard(lock);
    requests = configuration;
}

void SimulatedAdNetwork::initialize(InitializationCallback done) {
    HouseAdSettings s = settings();
    // The adapters are copied into the event, so a later setSettings() does not change what `done`
    // hears.
    thread.schedule(thread.now() + s.loadLatency, [done = std::move(done), adapters = s.adapters] {
        if (done) done(adapters);
    });
}

int SimulatedAdNetwork::subscribeAppState(AppStateListener listener) {
    std::lock_guard guard(listenerLock);
    int id = nextListener++;
    listeners.emplace(id, std::move(listener));
    return id;
}

// Called from inside a listener this returns at once, since the lock is recursive; from another
// thread it waits for the running listeners to finish.
void SimulatedAdNetwork::unsubscribeAppState(int id) {
    std::lock_guard guard(listenerLock);
    listeners.erase(id);
}

void SimulatedAdNetwork::runOnMainThread(std::function<void()> action) {
    // Without a `post` the action is dropped.
    if (post) post(std::move(action));
}

std::shared_ptr<SimulatedAd> SimulatedAdNetwork::make(AdKind kind, const std::string& adUnitId) {
    return std::make_shared<SimulatedAd>(*this, kind, adUnitId);
}

std::shared_ptr<Ad> SimulatedAdNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) {
    std::lock_guard guard(lock);
    // Size and position belong to the network and not to the ad, so the banner created last sets
    // them for whichever banner is on screen.
    bannerSize = size;
    bannerPosition = position;
    return make(AdKind::Banner, adUnitId);
}

std::shared_ptr<Ad> SimulatedAdNetwork::createInterstitial(const std::string& adUnitId) {
    return make(AdKind::Interstitial, adUnitId);
}

std::shared_ptr<Ad> SimulatedAdNetwork::createRewarded(const std::string& adUnitId) {
    return make(AdKind::Rewarded, adUnitId);
}

void SimulatedAdNetwork::loadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                                  LoadCallback done) {
    auto ad = make(AdKind::RewardedInterstitial, adUnitId);
    // Must be Loading before the event is due: finishLoad() returns without calling `done` for an
    // ad in another status.
    ad->setStatus(Status::Loading);
    thread.schedule(thread.now() + settings().loadLatency,
                    [this, ad, done = std::move(done)] { finishLoad(ad, done); });
}

void SimulatedAdNetwork::loadAppOpen(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                     LoadCallback done) {
    auto ad = make(AdKind::AppOpen, adUnitId);
    ad->setStatus(Status::Loading);
    thread.schedule(thread.now() + settings().loadLatency,
                    [this, ad, done = std::move(done)] { finishLoad(ad, done); });
}

void SimulatedAdNetwork::openInspector(std::function<void(std::optional<AdError>)> closed) {
    thread.schedule(thread.now() + settings().loadLatency, [closed = std::move(closed)] {
        if (closed) closed(std::nullopt);
    });
}

void SimulatedAdNetwork::startLoad(const std::shared_ptr<SimulatedAd>& ad, const AdRequest&) {
    if (ad->status() == Status::Destroyed) return;
    ad->setStatus(Status::Loading);
    // The empty callback sends the result to the ad's handlers. With a latency of 0.5, loads at 0
    // and 0.3 give one result: the first event at 0.5 ends the Loading status, and the one at 0.8
    // finds nothing to do.
    thread.schedule(thread.now() + settings().loadLatency, [this, ad] { finishLoad(ad, {}); });
}

void SimulatedAdNetwork::startShow(const std::shared_ptr<SimulatedAd>& ad) {
    if (ad->kind() == AdKind::Banner) return;  // a banner shows once it has loaded
    thread.schedule(thread.now() + settings().showLatency, [this, ad] { finishShow(ad); });
}

void SimulatedAdNetwork::takeOffScreen(const SimulatedAd& ad) {
    std::lock_guard guard(lock);
    // Each slot is cleared only if it holds this very ad, so destroying an ad that is not on
    // screen leaves the others alone.
    if (bannerAd.lock().get() == &ad) bannerAd.reset();
    if (fullScreenAd.lock().get() == &ad) fullScreenAd.reset();
}

void SimulatedAdNetwork::record(ShownAd ad) {
    // The oldest go first, so that a long run cannot grow the record without bound.
    if (history.size() >= 1000) history.erase(history.begin(), history.begin() + 500);
    history.push_back(std::move(ad));
}

double SimulatedAdNetwork::draw() { return double(rng.next()) / 4294967296.0; }

void SimulatedAdNetwork::finishLoad(const std::shared_ptr<SimulatedAd>& ad, const LoadCallback& done) {
    if (ad->status() != Status::Loading) return;  // destroyed meanwhile
    HouseAdSettings s = settings();
    std::optional<AdError> error;
    // The fill rate applies only to requests that passed the failure draw. With a failure rate of
    // 0.2 and a fill rate of 0.5, about 20% end in a network error, 40% in no fill and 40% in an
    // ad. The order of the draws matters, as a seeded run repeats only if they are taken in the
    // same sequence.
    if (draw() < s.loadFailureRate)
        error = AdError{2, "Network error."};
    else if (draw() >= s.fillRate)
        error = AdError{3, "No fill."};
    if (error) {
        // Set before the error is raised, so that a handler may call load() again without its new
        // Loading status being overwritten.
        ad->setStatus(Status::FailedToLoad);
        if (done) return done(nullptr, error);
        return ad->raise([&](AdHandlers& h, auto&) {
            if (h.failedToLoad) h.failedToLoad(*error);
        });
    }
    // Filled requests take the house ads in turn: with three, the indices go 0, 1, 2, 0. The list
    // must hold at least one. The card is set before the status, so whoever sees Loaded also finds
    // the card.
    ad->setHouseAd(s.houseAds[nextHouseAd++ % s.houseAds.size()]);
    ad->setStatus(Status::Loaded);
    if (done) return done(ad, std::nullopt);
    // A banner has no show step, so it takes its slot, enters the record and reports its payment
    // here, again after each reload.
    if (ad->kind() == AdKind::Banner) {
        std::lock_guard guard(lock);
        bannerAd = ad;
        record({ad->kind(), ad->adUnitId(), ad->houseAd().title, thread.now()});
    }
    AdValue value{s.currencyCode, s.paidValue};
    ad->raise([&](AdHandlers& h, auto&) {
        if (h.loaded) h.loaded();
        if (ad->kind() == AdKind::Banner && h.paid) h.paid(value);
    });
}

void SimulatedAdNetwork::finishShow(const std::shared_ptr<SimulatedAd>& ad) {
    Status status = ad->status();
    if (status == Status::Destroyed) return;
    HouseAdSettings s = settings();
    double now = thread.now();
    std::optional<AdError> error;
    bool otherOnScreen = false;
    {
        std::lock_guard guard(lock);
        // The slot is a weak pointer, so an ad that nobody owns any more no longer blocks the next
        // one.
        otherOnScreen = !fullScreenAd.expired();
    }
    // Status and slot are checked before the draw, so a show refused for those reasons uses up no
    // random number. It also leaves the status alone: an ad refused because another is on screen
    // stays Loaded and can be shown later.
    if (status == Status::Showing || status == Status::Shown) {
        error = AdError{4, "The ad has already been shown."};
    } else if (status != Status::Loaded) {
        error = AdError{5, "The ad is not ready."};
    } else if (otherOnScreen) {
        error = AdError{6, "Another ad is on screen."};
    } else if (draw() < s.showFailureRate) {
        // Like a real network, an ad that failed to show is used up.
        ad->setStatus(Status::Shown);
        error = AdError{7, "The ad could not be shown."};
    }
    if (error) {
        return ad->raise([&](AdHandlers& h, auto&) {
            if (h.failedToShow) h.failedToShow(*error);
        });
    }
    ad->setStatus(Status::Showing);
    // Set before the ad takes the slot, since screen() and frame() count the seconds from it.
    ad->setShownAt(now);
    {
        std::lock_guard guard(lock);
        fullScreenAd = ad;
        record({ad->kind(), ad->adUnitId(), ad->houseAd().title, now});
    }
    AdValue value{s.currencyCode, s.paidValue};
    ad->raise([&](AdHandlers& h, auto&) {
        if (h.opening) h.opening();
        if (h.impression) h.impression();
        if (h.paid) h.paid(value);
    });
    // Scheduled ahead of the closing, which may be due at the same moment: earnReward() pays only
    // while the ad is still Showing.
    if (rewarding(ad->kind())) thread.schedule(now + s.countdown, [this, ad] { earnReward(ad); });
    bool closes;
    {
        std::lock_guard guard(lock);
        closes = closesByItself;
    }
    // The automatic closing never comes before the countdown ends: with a countdown of 5, an
    // autoClose of 3 closes at 5 seconds and one of 8 at 8. With neither setting on, the ad stays
    // until it is clicked away or destroyed.
    if (closes)
        thread.schedule(now + s.countdown, [this, ad] { close(ad); });
    else if (s.autoClose > 0)
        thread.schedule(now + std::max(s.countdown, s.autoClose), [this, ad] { close(ad); });
}

void SimulatedAdNetwork::earnReward(const std::shared_ptr<SimulatedAd>& ad) {
    if (ad->status() != Status::Showing) return;
    double amount = settings().rewardAmount;
    ad->raise([&](AdHandlers& h, std::function<void(double)>& onReward) {
        // One of the two hears of the reward, not both; the callback given to show() goes before
        // the handler.
        if (onReward)
            onReward(amount);
        else if (h.rewardEarned)
            h.rewardEarned(amount);
    });
}

void SimulatedAdNetwork::close(const std::shared_ptr<SimulatedAd>& ad) {
    if (!ad->moveStatus(Status::Showing, Status::Shown)) return;
    // Off the screen before `closed` is raised, so a handler that asks coversScreen() no longer
    // finds this ad there.
    takeOffScreen(*ad);
    ad->raise([&](AdHandlers& h, auto&) {
        if (h.closed) h.closed();
    });
}

void SimulatedAdNetwork::clickBanner(const std::shared_ptr<SimulatedAd>& ad) {
    // The banner may have been destroyed or sent to load again between the click and this event.
    if (ad->status() != Status::Loaded) return;
    // The advertiser's page opens and, in a simulation, closes at once.
    ad->raise([&](AdHandlers& h, auto&) {
        if (h.opening) h.opening();
        if (h.closed) h.closed();
    });
}

void SimulatedAdNetwork::frame(double now, int width, int height) {
    if (input && input->getMouseButtonDown(0)) {
        Vector2 p = input->mousePosition();
        std::shared_ptr<SimulatedAd> full, banner;
        AdPosition position;
        AdSize size;
        {
            std::lock_guard guard(lock);
            full = fullScreenAd.lock();
            banner = bannerAd.lock();
            position = bannerPosition;
            size = bannerSize;
        }
        AdLayout layout = AdLayout::of(width, height, position, size);
        // Scheduled before the clock moves, so that a click always comes after the events already
        // due and before those its frame creates.
        if (full) {
            // With a countdown of 5 and an ad shown at 12, a click at 16.9 does nothing and one at
            // 17 closes it. A full-screen ad takes the click even when it misses the button, so
            // the banner beneath never gets it.
            if (now - full->shownAt() >= settings().countdown && layout.closeButton.contains(p))
                thread.schedule(now, [this, full] { close(full); });
        } else if (banner && layout.banner.contains(p)) {
            thread.schedule(now, [this, banner] { clickBanner(banner); });
        }
    }
    thread.advance(now);
    thread.settle();
}

void SimulatedAdNetwork::reportAppState(AppState state) {
    thread.schedule(thread.now(), [this, state] {
        std::lock_guard guard(listenerLock);
        // Listeners may subscribe or unsubscribe while this runs, so the loop walks a copy. One
        // removed meanwhile is skipped by the lookup in the live map, and one added meanwhile
        // first hears the next change.
        auto now = listeners;
        for (auto& [id, listener] : now)
            if (listeners.contains(id) && listener) listener(state);
    });
}

void SimulatedAdNetwork::setClosesByItself(bool closes) {
    std::lock_guard guard(lock);
    // Read when an ad opens, so a change does not affect one already showing.
    closesByItself = closes;
}

HouseAdSettings SimulatedAdNetwork::settings() const {
    std::lock_guard guard(lock);
    return config;
}

// Events already queued keep their due time, but a waiting load uses the new rates and house ads,
// since finishLoad() reads the settings when it runs.
void SimulatedAdNetwork::setSettings(HouseAdSettings s) {
    std::lock_guard guard(lock);
    config = std::move(s);
}

AdScreen SimulatedAdNetwork::screen() const {
    std::shared_ptr<SimulatedAd> full, banner;
    AdScreen out;
    double countdown;
    {
        std::lock_guard guard(lock);
        full = fullScreenAd.lock();
        banner = bannerAd.lock();
        out.bannerPosition = bannerPosition;
        out.bannerSize = bannerSize;
        countdown = config.countdown;
    }
    // A banner that is loading again keeps its slot but is not drawn until it is Loaded once more.
    if (banner && banner->status() == Status::Loaded)
        out.banner = AdOnScreen{banner->kind(), banner->adUnitId(), banner->houseAd(), 0, false};
    if (full && full->status() == Status::Showing) {
        // With a countdown of 5 and an ad shown at 12, 3 seconds are left at 14; from 17 on it is
        // 0 and the ad is closable.
        double left = std::max(0.0, countdown - (thread.now() - full->shownAt()));
        out.fullScreen = AdOnScreen{full->kind(), full->adUnitId(), full->houseAd(), left, left <= 0};
    }
    return out;
}

bool SimulatedAdNetwork::coversScreen() const {
    std::lock_guard guard(lock);
    return !fullScreenAd.expired();
}

std::vector<ShownAd> SimulatedAdNetwork::shown() const {
    std::lock_guard guard(lock);
    return history;
}

bool SimulatedAdNetwork::pausesOnBackground() const {
    std::lock_guard guard(lock);
    return pauseOnBackground;
}

RequestConfiguration SimulatedAdNetwork::requestConfiguration() const {
    std::lock_guard guard(lock);
    return requests;
}

}  // namespace platform::ads
