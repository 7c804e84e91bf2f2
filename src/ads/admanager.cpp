/*
 * Requests, shows and tears down five kinds of ad, and turns their events into log lines and scene
 * hooks. The AdLink made in awake has to exist before any request, because the ad handlers capture
 * it instead of the object. A handler logs through the link where the event is raised and posts
 * the rest to the main thread, where the ad fields change. Banner, interstitial and rewarded ads
 * fill their fields at the request; rewarded interstitial and app-open ads do so once they have
 * loaded. Destruction closes the link first, then drops the ads.
 */
#include "ads/admanager.h"

#include <cmath>
#include <limits>

#include "ads/ad_link.h"
#include "battle/shop.h"
#include "platform/ads/service.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_event_codec.h"

namespace ads {

namespace {

using platform::ads::AdError;
using platform::ads::AdHandlers;
using platform::ads::AdValue;
using platform::ads::AppState;
using Hook = platform::UiEvent<> admanager::*;

// For placement "Banner", currency USD and value 1200 this gives "Banner (currency: USD, value:
// 1200".
std::string paidLine(std::string_view placement, const AdValue& v) {
    // The format ends without its closing parenthesis, as the game has always logged it.
    return platform::concat(placement, " (currency: ", v.currencyCode, ", value: ", (long long)v.value);
}

// Logs `line` where the event is raised; fires `hook` on the main thread.
std::function<void()> logAndFire(const std::shared_ptr<AdLink>& link, std::string line, Hook hook) {
    // The handler owns a share of the link, so it can outlive the admanager. After the link
    // closes, print writes nothing and the post is refused, so the member pointer is applied to a
    // living object.
    return [link, line = std::move(line), hook] {
        link->print(line);
        if (hook) link->post([hook](admanager* m) { (m->*hook).invoke(m->app()); });
    };
}

// A null hook makes logAndFire stop after the log line, with nothing posted to the main thread.
std::function<void()> logOnly(const std::shared_ptr<AdLink>& link, std::string line) {
    return logAndFire(link, std::move(line), nullptr);
}

std::function<void(const AdValue&)> logPaid(const std::shared_ptr<AdLink>& link, std::string placement) {
    return
        [link, placement = std::move(placement)](const AdValue& v) { link->print(paidLine(placement, v)); };
}

}  // namespace

platform::ads::Service& admanager::service() { return app().ads(); }

void admanager::PrintStatus(const std::string& message) { app().log().write(message); }

platform::ads::AdRequest admanager::CreateAdRequest() const { return {.keywords = {requestKeyword}}; }

// Clears the handlers before destroying the ad, so that its teardown cannot call back into them.
// The parameter is a reference, so the caller's field ends up null; a null ad is passed over,
// which lets each request and onDestroy call this without a check.
void admanager::drop(std::shared_ptr<platform::ads::Ad>& ad) {
    if (!ad) return;
    ad->clearHandlers();
    ad->destroy();
    ad.reset();
}

void admanager::awake() { link = std::make_shared<AdLink>(*this, app().log(), service()); }

void admanager::start() {
    service().setPauseOnBackground(true);
    service().setRequestConfiguration(
        {.tagForChildDirectedTreatment = platform::ads::ChildDirectedTreatment::Unspecified,
         .testDeviceIds = {"SIMULATOR", ""}});
    // Captures the link alone, so a late answer finds a closed link and logs nothing once this
    // admanager is gone. Adapters in a state other than these two are not logged.
    service().initialize([link = link](const std::vector<platform::ads::AdapterStatus>& adapters) {
        for (const auto& a : adapters) {
            if (a.state == platform::ads::AdapterState::NotReady)
                link->print("Adapter: " + a.name + " not ready.");
            else if (a.state == platform::ads::AdapterState::Ready)
                link->print("Adapter: " + a.name + " is initialized.");
        }
    });
    appStateSubscription = service().subscribeAppState([link = link, self = this](AppState state) {
        // The link stays open while this admanager lives, and closing it waits for this call.
        link->whileOpen([&] { self->OnAppStateChanged(state); });
    });
    // These two kinds are requested up front so that they can be ready by the time something wants
    // to show them. The other three wait for their own request.
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
}

void admanager::onDestroy() {
    // A queued event must not reach a destroyed object: close the link, stop listening, and take
    // every ad down with its handlers.
    if (link) link->close();
    // Zero stands for no subscription, as when start has not run.
    if (appStateSubscription) service().unsubscribeAppState(appStateSubscription);
    appStateSubscription = 0;
    drop(bannerView);
    drop(interstitialAd);
    drop(rewardedAd);
    drop(rewardedInterstitialAd);
    drop(appOpenAd);
}

// Replaces any banner already there. The handlers are attached before load, so that an outcome
// reported early still finds them.
void admanager::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    drop(bannerView);
    bannerView = service().createBanner(bannerAdUnitId, platform::ads::Service::standardBanner(),
                                        platform::ads::AdPosition::Top);
    AdHandlers h;
    h.loaded = logAndFire(link, "Banner ad loaded.", &admanager::OnAdLoadedEvent);
    // The error text is known only when the failure arrives, so the logging function is built at
    // that moment and called at once by the trailing parentheses.
    h.failedToLoad = [link = link](const AdError& e) {
        logAndFire(link, "Banner ad failed to load with error: " + e.message,
                   &admanager::OnAdFailedToLoadEvent)();
    };
    h.opening = logAndFire(link, "Banner ad opening.", &admanager::OnAdOpeningEvent);
    h.closed = logAndFire(link, "Banner ad closed.", &admanager::OnAdClosedEvent);
    h.paid = logPaid(link, "Banner ad received a paid event.");
    bannerView->setHandlers(std::move(h));
    bannerView->load(CreateAdRequest());
}

void admanager::DestroyBannerAd() { drop(bannerView); }

void admanager::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    drop(interstitialAd);
    // The new ad is in the field from here on, though not yet loaded, so interstitialReady has to
    // ask isLoaded as well as test for null.
    interstitialAd = service().createInterstitial(interstitialAdUnitId);
    AdHandlers h;
    h.loaded = logAndFire(link, "Interstitial ad loaded.", &admanager::OnAdLoadedEvent);
    h.failedToLoad = [link = link](const AdError& e) {
        logAndFire(link, "Interstitial ad failed to load with error: " + e.message,
                   &admanager::OnAdFailedToLoadEvent)();
    };
    h.opening = logAndFire(link, "Interstitial ad opening.", &admanager::OnAdOpeningEvent);
    h.closed = logAndFire(link, "Interstitial ad closed.", &admanager::OnAdClosedEvent);
    h.impression = logOnly(link, "Interstitial ad recorded an impression.");
    // Fires no hook, unlike a failed load. An AdBreak waiting on this ad hears nothing of the
    // failure and goes on through its time-out.
    h.failedToShow = [link = link](const AdError&) { link->print("Interstitial ad failed to show."); };
    h.paid = logPaid(link, "Interstitial ad received a paid event.");
    interstitialAd->setHandlers(std::move(h));
    interstitialAd->load(CreateAdRequest());
}

bool admanager::interstitialReady() const { return interstitialAd && interstitialAd->isLoaded(); }

void admanager::ShowInterstitialAd() {
    if (interstitialReady())
        interstitialAd->show();
    else
        PrintStatus("Interstitial ad is not ready yet.");
}

void admanager::DestroyInterstitialAd() { drop(interstitialAd); }

void admanager::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    // The old ad goes with its handlers, so that it cannot pay a second time.
    drop(rewardedAd);
    rewardedAd = service().createRewarded(rewardedAdUnitId);
    AdHandlers h;
    h.loaded = logAndFire(link, "Reward ad loaded.", &admanager::OnAdLoadedEvent);
    // The error is left out of this log line; the failure to show, below, does include it.
    h.failedToLoad = [link = link](const AdError&) {
        logAndFire(link, "Reward ad failed to load.", &admanager::OnAdFailedToLoadEvent)();
    };
    h.opening = logAndFire(link, "Reward ad opening.", &admanager::OnAdOpeningEvent);
    h.failedToShow = [link = link](const AdError& e) {
        logAndFire(link, "Reward ad failed to show with error: " + e.message,
                   &admanager::OnAdFailedToShowEvent)();
    };
    h.closed = logAndFire(link, "Reward ad closed.", &admanager::OnAdClosedEvent);
    // The app is captured apart from the admanager, because payReward needs its preferences and
    // log even when the admanager passed to it is null. The app therefore has to outlive the
    // queued action.
    h.rewardEarned = [link = link, app = &app()](double amount) {
        link->print("User earned Reward ad reward: " + platform::formatNumber(amount));
        // A reward already earned is stored even if this admanager is gone by then.
        link->post([app, amount](admanager* m) { payReward(*app, amount, m); }, true);
    };
    h.impression = logOnly(link, "Reward ad recorded an impression.");
    h.paid = logPaid(link, "Rewarded ad received a paid event.");
    rewardedAd->setHandlers(std::move(h));
    rewardedAd->load(CreateAdRequest());
}

// Adds the whole part of the reward to the stored gems: with 50 stored, 10.7 pays 10 and leaves
// 60, while 0.5 pays 0. The overflow test is done in double, before the conversion to int, since
// converting a value out of int's range is undefined. With 2147483640 stored there is room for 7,
// so a reward of 10 is ignored. Runs on the main thread, through the link.
void admanager::payReward(platform::App& app, double amount, admanager* owner) {
    platform::PreferenceStore& prefs = app.prefs();
    int stored = prefs.getInt("gems");
    double whole = std::trunc(amount);
    // A reward that is no number of gems, or would overflow the balance, pays nothing.
    if (!std::isfinite(amount) || whole < 0 ||
        whole > double(std::numeric_limits<int>::max()) - double(stored)) {
        app.log().write("Reward ad reward ignored: " + platform::formatNumber(amount));
        return;
    }
    prefs.setInt("gems", stored + int(whole));
    // The balance is stored first, so a scene without a Shop still keeps the gems; only the label
    // refresh is left out.
    if (auto* shop = app.scene().findObjectOfType<battle::Shop>()) shop->updateGemsLabel();
    // The owner is null when the admanager went before the queued reward ran; the gems are then
    // paid without the hook.
    if (owner) owner->OnUserEarnedRewardEvent.invoke(app);
}

// Polled by AdControl each frame to enable its button, so it has to stay cheap and free of side
// effects.
bool admanager::rewardedReady() const { return rewardedAd && rewardedAd->isLoaded(); }

void admanager::ShowRewardedAd() {
    if (rewardedAd)
        rewardedAd->show();
    else
        PrintStatus("Rewarded ad is not ready yet.");
}

void admanager::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    // The service hands over the ad object when loading ends, so until then an earlier ad stays in
    // the field and can still be shown.
    service().loadRewardedInterstitial(
        rewardedInterstitialAdUnitId, CreateAdRequest(),
        [link = link](std::shared_ptr<platform::ads::Ad> ad, std::optional<AdError> error) {
            if (error)
                return link->print("Rewarded Interstitial ad load failed with error: " + error->text());
            link->print("Rewarded Interstitial ad loaded.");
            // Posted even if the admanager is gone, so that an ad arriving too late is destroyed
            // and not left with its last reference.
            link->post(
                [ad](admanager* m) mutable {
                    if (!m) return drop(ad);
                    drop(m->rewardedInterstitialAd);
                    m->rewardedInterstitialAd = ad;
                    // The ad's own handlers hold this function, so it keeps a weak pointer; a
                    // shared one would make the ad keep itself alive. The comparison lets a late
                    // event of a replaced ad pass without dropping its successor, and the null
                    // test comes first because an empty field would equal an expired pointer.
                    auto forget = [weak = std::weak_ptr(ad)](admanager* m) {
                        if (m->rewardedInterstitialAd && m->rewardedInterstitialAd == weak.lock())
                            drop(m->rewardedInterstitialAd);
                    };
                    AdHandlers h;
                    h.opening = logOnly(m->link, "Rewarded Interstitial ad presented.");
                    h.closed = [link = m->link, forget] {
                        link->print("Rewarded Interstitial ad dismissed.");
                        // Posted without evenIfGone: once the admanager is gone, onDestroy has
                        // already dropped the ad.
                        link->post(forget);
                    };
                    h.failedToShow = [link = m->link, forget](const AdError& e) {
                        link->print("Rewarded Interstitial ad failed to present with error: " + e.message);
                        link->post(forget);
                    };
                    h.paid = logPaid(m->link, "Rewarded Interstitial ad received a paid event.");
                    h.impression = logOnly(m->link, "Rewarded Interstitial ad recorded an impression.");
                    ad->setHandlers(std::move(h));
                },
                true);
        });
}

void admanager::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) return PrintStatus("Rewarded Interstitial ad is not ready yet.");
    // This reward pays nothing.
    rewardedInterstitialAd->show([link = link](double amount) {
        link->print("Rewarded Interstitial ad Rewarded : " + platform::formatNumber(amount));
    });
}

void admanager::RequestAndLoadAppOpenAd() {
    PrintStatus("Requesting App Open ad.");
    // As with the rewarded interstitial, the ad reaches its field by a posted action that destroys
    // it if the admanager has gone. Its handlers are not set here but in ShowAppOpenAd.
    service().loadAppOpen(
        appOpenAdUnitId, platform::ads::ScreenOrientation::Portrait, CreateAdRequest(),
        [link = link](std::shared_ptr<platform::ads::Ad> ad, std::optional<AdError> error) {
            if (error) return link->print("App Open ad failed to load with error: " + error->text());
            link->print("App Open ad loaded. Please background the app and return.");
            link->post(
                [ad](admanager* m) mutable {
                    if (!m) return drop(ad);
                    // A replaced ad on screen goes with its handlers, so nothing would clear the flag.
                    drop(m->appOpenAd);
                    m->isShowingAppOpenAd = false;
                    m->appOpenAd = ad;
                    // The lifetime counts from the moment the ad is stored, not from the request.
                    // At exactly this time the ad already counts as expired, as the test in
                    // IsAppOpenAdAvailable is strict.
                    m->appOpenExpireTime = m->clock() + APPOPEN_TIMEOUT;
                },
                true);
        });
}

bool admanager::IsAppOpenAdAvailable() const {
    // An ad on screen does not count as available, which keeps a return to the foreground from
    // showing it twice.
    if (isShowingAppOpenAd || !appOpenAd) return false;
    return clock() < appOpenExpireTime;
}

void admanager::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return;
    // Clears the flag and the ad only if the field still holds the ad that was shown. Suppose ad A
    // is on screen and B replaces it: a queued close of A then finds B in the field and leaves
    // both B and its flag alone. The pointer is weak because A's handlers hold this function.
    auto finished = [weak = std::weak_ptr(appOpenAd)](admanager* m) {
        if (!m->appOpenAd || m->appOpenAd != weak.lock()) return;
        m->isShowingAppOpenAd = false;
        drop(m->appOpenAd);
    };
    AdHandlers h;
    h.closed = [link = link, finished] {
        link->print("App Open ad dismissed.");
        link->post(finished);
    };
    h.failedToShow = [link = link, finished](const AdError& e) {
        link->print("App Open ad failed to present with error: " + e.message);
        link->post(finished);
    };
    h.opening = logOnly(link, "App Open ad opened.");
    h.impression = logOnly(link, "App Open ad recorded an impression.");
    h.paid = logPaid(link, "App Open ad received a paid event.");
    appOpenAd->setHandlers(std::move(h));
    // Set before show, so that a foreground event arriving while the ad is up is turned away. Both
    // ways an ad can finish, closed and failedToShow, clear it later through a posted action.
    isShowingAppOpenAd = true;
    appOpenAd->show();
}

// Called by the subscription with the link's lock held, possibly away from the main thread. Both
// calls here take that lock again, which the recursive mutex allows. Showing the ad is posted
// because it reads and changes the ad fields, which belong to the main thread.
void admanager::OnAppStateChanged(AppState state) {
    link->print("App State is " + std::string(platform::ads::appStateName(state)));
    link->post([state](admanager* m) {
        // Without a loaded, unexpired app-open ad this does nothing, so each return to the
        // foreground can try.
        if (state == AppState::Foreground) m->ShowAppOpenAd();
    });
}

void admanager::OpenAdInspector() {
    PrintStatus("Open ad Inspector.");
    // The answer may come after this admanager is gone, so it holds the link and not the object.
    service().openInspector([link = link](std::optional<AdError> error) {
        if (error)
            link->print("ad Inspector failed to open with error: " + error->text());
        else
            link->print("Ad Inspector opened successfully.");
    });
}

// Registers the hooks as fields and the requests as operations under names given as strings.
// Renaming a C++ member does not change its registered name, and changing a string breaks whatever
// looks it up by that name.
void admanager::describe(platform::TypeBuilder<admanager>& t) {
    t.field("OnAdLoadedEvent", &admanager::OnAdLoadedEvent)
        .field("OnAdFailedToLoadEvent", &admanager::OnAdFailedToLoadEvent)
        .field("OnAdOpeningEvent", &admanager::OnAdOpeningEvent)
        .field("OnAdFailedToShowEvent", &admanager::OnAdFailedToShowEvent)
        .field("OnUserEarnedRewardEvent", &admanager::OnUserEarnedRewardEvent)
        .field("OnAdClosedEvent", &admanager::OnAdClosedEvent)
        .field("isShowingAppOpenAd", &admanager::isShowingAppOpenAd)
        .operation("RequestBannerAd", &admanager::RequestBannerAd)
        .operation("DestroyBannerAd", &admanager::DestroyBannerAd)
        .operation("RequestAndLoadInterstitialAd", &admanager::RequestAndLoadInterstitialAd)
        .operation("ShowInterstitialAd", &admanager::ShowInterstitialAd)
        .operation("DestroyInterstitialAd", &admanager::DestroyInterstitialAd)
        .operation("RequestAndLoadRewardedAd", &admanager::RequestAndLoadRewardedAd)
        .operation("ShowRewardedAd", &admanager::ShowRewardedAd)
        .operation("RequestAndLoadRewardedInterstitialAd", &admanager::RequestAndLoadRewardedInterstitialAd)
        .operation("ShowRewardedInterstitialAd", &admanager::ShowRewardedInterstitialAd)
        .operation("RequestAndLoadAppOpenAd", &admanager::RequestAndLoadAppOpenAd)
        .operation("ShowAppOpenAd", &admanager::ShowAppOpenAd)
        .operation("OpenAdInspector", &admanager::OpenAdInspector);
}

}  // namespace ads
