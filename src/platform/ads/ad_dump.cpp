/*
 * Turns the simulated network's record of shown ads and its current screen into JSON, with one
 * entry per past ad and one value for each of the two screen slots.
 */
#include "platform/ads/ad_dump.h"

#include "platform/ads/simulated_ad_network.h"

namespace platform::ads {

namespace {
nlohmann::json onScreen(const std::optional<AdOnScreen>& ad) {
    // An empty slot becomes null, so its key stays in the dump.
    if (!ad) return nullptr;
    return {{"kind", kindName(ad->kind)},
            {"adUnitId", ad->adUnitId},
            {"title", ad->ad.title},
            {"closable", ad->closable}};
}
}  // namespace

nlohmann::json dumpAds(const SimulatedAdNetwork& network) {
    // Created as an array so that no ads gives [] and not null.
    nlohmann::json shown = nlohmann::json::array();
    for (const ShownAd& s : network.shown())
        shown.push_back({{"kind", kindName(s.kind)}, {"adUnitId", s.adUnitId}, {"title", s.title}});
    AdScreen screen = network.screen();
    return {{"shown", std::move(shown)},
            {"banner", onScreen(screen.banner)},
            {"fullScreen", onScreen(screen.fullScreen)}};
}

}  // namespace platform::ads
