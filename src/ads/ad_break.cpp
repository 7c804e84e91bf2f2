/*
 * Puts an interstitial between a request for a scene and its loading. The wanted scene waits in a
 * string that also serves as the busy flag: while it is empty, ad events and frame updates do
 * nothing. The wait ends when the ad closes, or when it has not opened in time.
 */
#include "ads/ad_break.h"

#include "ads/admanager.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace ads {

void AdBreak::RestartAfterAd() { LoadSceneAfterAd(app().scenes().activeSceneName()); }

void AdBreak::LoadSceneAfterAd(std::string scene) {
    // A second request during an ad is dropped; the first scene stands.
    if (!pending.empty()) return;
    admanager* m = app().scene().findObjectOfType<admanager>();
    if (!m || !m->interstitialReady()) return app().scenes().loadScene(scene);
    // The state is set before the ad is shown, because adOpened and adClosed ignore events while
    // nothing is pending.
    pending = std::move(scene);
    opened = false;
    waited = 0;
    m->ShowInterstitialAd();
}

void AdBreak::adOpened() {
    if (!pending.empty()) opened = true;
}

void AdBreak::adClosed() {
    if (!pending.empty()) go();
}

void AdBreak::update() {
    if (pending.empty() || opened) return;
    // Real time: the battle's end holds the game clock.
    waited += app().time().unscaledDeltaTime();
    if (waited >= openTimeout) go();
}

void AdBreak::go() {
    std::string scene = std::move(pending);
    // A moved-from string has no promised content, so it is cleared to end the wait.
    pending.clear();
    app().scenes().loadScene(scene);
}

void AdBreak::describe(platform::TypeBuilder<AdBreak>& t) {
    t.field("openTimeout", &AdBreak::openTimeout)
        .operation("RestartAfterAd", &AdBreak::RestartAfterAd)
        .operation("LoadSceneAfterAd", &AdBreak::LoadSceneAfterAd)
        .operation("adOpened", &AdBreak::adOpened)
        .operation("adClosed", &AdBreak::adClosed);
}

}  // namespace ads
