/*
 * Forwards banner and rewarded-ad requests to whichever admanager the current scene holds. It is
 * looked up at each use and may be absent, in which case requests do nothing.
 */
#include "ads/ad_control.h"

#include "ads/admanager.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"

namespace ads {

admanager* AdControl::ads() const { return app().scene().findObjectOfType<admanager>(); }

void AdControl::start() {
    if (admanager* m = ads(); m && requestBanner) m->RequestBannerAd();
}

void AdControl::update() {
    if (!watchButton) return;
    admanager* m = ads();
    // Set anew each frame, so the button follows the ad's loading and is disabled without an
    // admanager.
    watchButton->interactable = m && m->rewardedReady();
}

void AdControl::ShowRewardedAd() {
    if (admanager* m = ads()) m->ShowRewardedAd();
}

void AdControl::describe(platform::TypeBuilder<AdControl>& t) {
    t.field("requestBanner", &AdControl::requestBanner)
        .field("watchButton", &AdControl::watchButton)
        .operation("ShowRewardedAd", &AdControl::ShowRewardedAd);
}

}  // namespace ads
