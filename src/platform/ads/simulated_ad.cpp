/*
 * Keeps one ad's identity, status, card and handlers, and leaves the timing to the network: load()
 * and show() only queue work there, and the network later moves the status and calls raise(). Two
 * locks split the state, stateLock for status, card and show time, handlerLock for the handlers
 * and the reward callback.
 */
#include "platform/ads/simulated_ad.h"

#include "platform/ads/simulated_ad_network.h"

namespace platform::ads {

SimulatedAd::SimulatedAd(SimulatedAdNetwork& network, AdKind kind, std::string adUnitId)
    : network(network), adKind(kind), unit(std::move(adUnitId)) {}

void SimulatedAd::setHandlers(AdHandlers h) {
    std::lock_guard guard(handlerLock);
    handlers = std::move(h);
}

void SimulatedAd::clearHandlers() {
    std::lock_guard guard(handlerLock);
    handlers = {};
    rewardCallback = {};
}

void SimulatedAd::load(const AdRequest& request) { network.startLoad(shared_from_this(), request); }

bool SimulatedAd::isLoaded() const { return status() == Status::Loaded; }

void SimulatedAd::show(std::function<void(double)> onReward) {
    // An empty `onReward` leaves a callback from an earlier show() in place.
    if (onReward) {
        std::lock_guard guard(handlerLock);
        rewardCallback = std::move(onReward);
    }
    network.startShow(shared_from_this());
}

void SimulatedAd::destroy() {
    // Status first, so that a load or show still queued for this ad finds it destroyed and stops.
    setStatus(Status::Destroyed);
    network.takeOffScreen(*this);
}

SimulatedAd::Status SimulatedAd::status() const {
    std::lock_guard guard(stateLock);
    return state;
}

void SimulatedAd::setStatus(Status s) {
    std::lock_guard guard(stateLock);
    // Nothing brings a destroyed ad back.
    if (state != Status::Destroyed) state = s;
}

// Test and change share one lock, so of two closes queued for the same ad only the first gets
// true.
bool SimulatedAd::moveStatus(Status from, Status to) {
    std::lock_guard guard(stateLock);
    if (state != from) return false;
    state = to;
    return true;
}

HouseAd SimulatedAd::houseAd() const {
    std::lock_guard guard(stateLock);
    return shownAd;
}

void SimulatedAd::setHouseAd(HouseAd ad) {
    std::lock_guard guard(stateLock);
    shownAd = std::move(ad);
}

double SimulatedAd::shownAt() const {
    std::lock_guard guard(stateLock);
    return showTime;
}

void SimulatedAd::setShownAt(double t) {
    std::lock_guard guard(stateLock);
    showTime = t;
}

}  // namespace platform::ads
