#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad.h"
#include "platform/ads/ad_types.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/ui_event.h"

namespace platform {
class App;
namespace ads {
class Service;
}
template <class T>
class TypeBuilder;
}  // namespace platform

namespace ads {

class AdLink;

// The one object that talks to the ad service: sets it up at the first frame, holds one ad per
// placement, loads and shows them for the scene's controls, logs every ad event as one line, pays
// the rewarded ad's reward in gems and shows the app-open ad on a return to the foreground. The
// service may report from its own thread: handlers log there and hand the rest to the main thread.
class admanager : public platform::Behaviour {
public:
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    platform::UiEvent<> OnAdLoadedEvent;
    platform::UiEvent<> OnAdFailedToLoadEvent;
    platform::UiEvent<> OnAdOpeningEvent;
    platform::UiEvent<> OnAdFailedToShowEvent;
    platform::UiEvent<> OnUserEarnedRewardEvent;
    platform::UiEvent<> OnAdClosedEvent;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void OnAppStateChanged(platform::ads::AppState state);
    void OpenAdInspector();

    // The clock of the app-open ad's expiry; a steady one, so that setting the wall clock back
    // cannot revive an expired ad. Tests hand in their own.
    void setClock(SteadyClock now) { clock = std::move(now); }
    // The interstitial exists and has loaded.
    bool interstitialReady() const;
    // The rewarded ad exists and has loaded.
    bool rewardedReady() const;

    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};
    static constexpr const char* bannerAdUnitId = "";
    static constexpr const char* interstitialAdUnitId = "house-interstitial";
    static constexpr const char* rewardedAdUnitId = "house-rewarded";
    static constexpr const char* rewardedInterstitialAdUnitId = "";
    static constexpr const char* appOpenAdUnitId = "";
    static constexpr const char* requestKeyword = "castle-battle";

    static void describe(platform::TypeBuilder<admanager>& t);

private:
    platform::ads::AdRequest CreateAdRequest() const;
    void PrintStatus(const std::string& message);
    platform::ads::Service& service();
    // Clears the ad's handlers and destroys it, so that a replaced or abandoned ad reports nothing.
    static void drop(std::shared_ptr<platform::ads::Ad>& ad);
    static void payReward(platform::App& app, double amount, admanager* owner);

    std::chrono::steady_clock::time_point appOpenExpireTime{};
    std::shared_ptr<platform::ads::Ad> appOpenAd, bannerView, interstitialAd, rewardedAd,
        rewardedInterstitialAd;
    bool isShowingAppOpenAd = false;
    SteadyClock clock = [] { return std::chrono::steady_clock::now(); };
    std::shared_ptr<AdLink> link;
    int appStateSubscription = 0;
};

}  // namespace ads
