/*
 * Checks the ad manager inside the test process, through AdWorld: the lines it logs, the hooks it
 * fires, the gems it stores and what the simulated network has on screen. The usual course is to
 * run half a second so that the start-up loads finish, act, and run on until the ad has opened,
 * paid and closed. Log lines can come from the network's thread, but hooks and gems change when a
 * frame runs, so a test must tick before it reads them. The later tests cover that hand-over, the
 * manager's destruction and failing ads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <limits>
#include <thread>

#include "ads/ad_world.h"
#include "battle/shop.h"
#include "platform/core/text_format.h"
#include "platform/ui/text.h"

using namespace platform;
using ::ads::test::AdWorld;
using platform::ads::AdKind;

namespace {

// Counts over the network's record of shown ads, so an ad that has closed since still counts;
// coversScreen tells what is up now.
int shownOf(AdWorld& w, AdKind kind) {
    int n = 0;
    for (const auto& s : w.network().shown()) n += s.kind == kind;
    return n;
}

TEST(AdManagerStart, SetsTheServiceUpAndLoadsTheInterstitialAndTheRewardedAd) {
    auto s = AdWorld::quick();
    // One adapter in each state, to get both forms of the adapter line.
    s.adapters = {{"House ads", platform::ads::AdapterState::Ready},
                  {"Other", platform::ads::AdapterState::NotReady}};
    AdWorld w(s);
    w.runFor(0.5);
    EXPECT_TRUE(w.network().pausesOnBackground());
    auto config = w.network().requestConfiguration();
    EXPECT_EQ(config.tagForChildDirectedTreatment, platform::ads::ChildDirectedTreatment::Unspecified);
    EXPECT_EQ(config.testDeviceIds, (std::vector<std::string>{"SIMULATOR", ""}));
    // Comparing the whole log also proves that no banner, app-open or rewarded interstitial ad is
    // requested at the start.
    EXPECT_EQ(w.log(),
              (std::vector<std::string>{"Requesting Interstitial ad.", "Requesting Rewarded ad.",
                                        "Adapter: House ads is initialized.", "Adapter: Other not ready.",
                                        "Interstitial ad loaded.", "Reward ad loaded."}));
    // The hook does not say which ad loaded: one entry is for the interstitial, the other for the
    // rewarded ad.
    EXPECT_EQ(w.hooks, (std::vector<std::string>{"loaded", "loaded"}));
    EXPECT_TRUE(w.ads().interstitialReady());
}

TEST(AdManagerReward, TheRewardedAdLogsEveryEventAndFiresItsHooksInOrder) {
    auto s = AdWorld::quick();
    // The fraction shows up in the log but not in the payment: 10.9 is logged as it is and pays 10
    // gems.
    s.rewardAmount = 10.9;
    AdWorld w(s);
    w.runFor(0.5);
    // Drops the start-up lines and the two "loaded" entries, so the comparisons below cover the
    // showing alone.
    w.app->log().clear();
    w.hooks.clear();
    w.ads().ShowRewardedAd();
    w.runFor(1.5);
    EXPECT_EQ(w.log(),
              (std::vector<std::string>{"Reward ad opening.", "Reward ad recorded an impression.",
                                        "Rewarded ad received a paid event. (currency: USD, value: 1000",
                                        "User earned Reward ad reward: 10.9", "Reward ad closed."}));
    // Five lines but three hooks: the impression and the paid event are logged without firing one.
    EXPECT_EQ(w.hooks, (std::vector<std::string>{"opening", "earned", "closed"}));
    EXPECT_EQ(w.gems(), 10);
}

// The reward must come to the same total whether or not the scene has a shop to receive it: 5
// stored gems plus 10 make 15.
TEST(AdManagerReward, ARewardOf10Point9Pays10WithAndWithoutAShop) {
    for (bool withShop : {false, true}) {
        auto s = AdWorld::quick();
        s.rewardAmount = 10.9;
        AdWorld w(s, withShop ? "Battle" : "");
        // After the first frames: the settings menu's first start clears the store.
        w.runFor(0.5);
        w.app->prefs().setInt("gems", 5);
        auto* shop = w.app->scene().findObjectOfType<battle::Shop>();
        // Makes sure that each pass tests the case it stands for; without it a Battle scene that
        // lost its shop would skip the label check unnoticed.
        ASSERT_EQ(shop != nullptr, withShop);
        w.ads().ShowRewardedAd();
        w.runFor(1.5);
        EXPECT_EQ(w.gems(), 15) << withShop;
        if (shop) {
            // With a shop present its label must follow the stored amount.
            EXPECT_EQ(shop->gemsLabel->text, "15");
        }
        EXPECT_TRUE(w.logged("User earned Reward ad reward: 10.9"));
    }
}

TEST(AdManagerReward, TheRewardedAdPaysOnceAndShowsNoMore) {
    AdWorld w;
    w.runFor(0.5);
    w.ads().ShowRewardedAd();
    w.runFor(1.5);
    ASSERT_EQ(w.gems(), 10);
    // The close hook just writes to the journal here, so nobody has asked for another ad and this
    // call meets the used one. It must fail with a message and leave the gems at 10.
    w.ads().ShowRewardedAd();
    w.runFor(1.5);
    EXPECT_EQ(w.gems(), 10);
    EXPECT_TRUE(w.logged("Reward ad failed to show with error: The ad has already been shown."));
    EXPECT_EQ(w.hooks.back(), "failedToShow");
}

// The amounts are infinite, not a number, negative, and too large for an int. The last case is a
// fine amount on a nearly full store: 10 more on top of the int maximum less 5 would overflow by
// 5.
TEST(AdManagerReward, ARewardThatIsNoWholeNumberOfGemsOrWouldOverflowIsIgnored) {
    struct Case {
        double amount;
        int before;
    } cases[] = {{std::numeric_limits<double>::infinity(), 5},
                 {std::nan(""), 5},
                 {-3, 5},
                 {1e12, 5},
                 {10, std::numeric_limits<int>::max() - 5}};
    for (const auto& c : cases) {
        auto s = AdWorld::quick();
        s.rewardAmount = c.amount;
        AdWorld w(s);
        // Can be set before the first frame because no scene is loaded, so there is no settings
        // menu whose first start would clear it.
        w.app->prefs().setInt("gems", c.before);
        w.runFor(0.5);
        w.ads().ShowRewardedAd();
        w.runFor(1.5);
        EXPECT_EQ(w.gems(), c.before) << c.amount;
        // formatNumber gives the text that the log is expected to hold, also for infinity and
        // not-a-number. The line must come exactly once.
        EXPECT_EQ(w.count("Reward ad reward ignored: " + formatNumber(c.amount)), 1) << c.amount;
        // An ignored reward must not reach listeners as an earned one.
        EXPECT_EQ(std::count(w.hooks.begin(), w.hooks.end(), "earned"), 0) << c.amount;
    }
}

TEST(AdManagerRewardedInterstitial, ItsRewardIsLoggedAndPaysNothing) {
    AdWorld w;
    w.runFor(0.5);
    // This kind is not loaded at the start, so the first call finds nothing to show until the
    // request below has been made and answered.
    w.ads().ShowRewardedInterstitialAd();
    EXPECT_TRUE(w.logged("Rewarded Interstitial ad is not ready yet."));
    w.ads().RequestAndLoadRewardedInterstitialAd();
    w.runFor(0.5);
    // Removes the "loaded" entries of the start-up ads, which would otherwise hide whether this
    // kind fires hooks.
    w.hooks.clear();
    w.ads().ShowRewardedInterstitialAd();
    w.runFor(1.5);
    EXPECT_EQ(w.gems(), 0);
    for (const char* line :
         {"Requesting Rewarded Interstitial ad.", "Rewarded Interstitial ad loaded.",
          "Rewarded Interstitial ad presented.", "Rewarded Interstitial ad recorded an impression.",
          "Rewarded Interstitial ad received a paid event. (currency: USD, value: 1000",
          "Rewarded Interstitial ad Rewarded : 10", "Rewarded Interstitial ad dismissed."})
        EXPECT_TRUE(w.logged(line)) << line;
    EXPECT_TRUE(w.hooks.empty()) << "the rewarded interstitial fires no hooks";
    w.ads().ShowRewardedInterstitialAd();
    // One line from the call before loading and one from the call after the dismissal: a dismissed
    // ad is dropped, and another needs a new request.
    EXPECT_EQ(w.count("Rewarded Interstitial ad is not ready yet."), 2) << "dismissed: forgotten";
}

TEST(AdManagerInterstitial, ShowingBeforeItLoadedLogsNotReadyAndShowsNothing) {
    AdWorld w;
    // One frame is about 0.017 seconds, well short of the 0.1 that a load takes, so the
    // interstitial is still on its way.
    w.run(1);
    w.ads().ShowInterstitialAd();
    w.runFor(0.5);
    EXPECT_TRUE(w.logged("Interstitial ad is not ready yet."));
    // By now the ad has loaded, and the count of 0 shows that the refused call was not kept for
    // later. The next call does show it.
    EXPECT_EQ(shownOf(w, AdKind::Interstitial), 0);
    w.ads().ShowInterstitialAd();
    w.runFor(1.5);
    EXPECT_EQ(shownOf(w, AdKind::Interstitial), 1);
    EXPECT_TRUE(w.logged("Interstitial ad closed."));
}

TEST(AdManagerBanner, TwoRequestsLeaveOneBanner) {
    AdWorld w;
    w.run(1);
    w.ads().RequestBannerAd();
    w.run(1);
    // Comes one frame after the first request, before that banner's 0.1 seconds are over. The new
    // request removes the old banner, so two requests give a single loaded line.
    w.ads().RequestBannerAd();
    w.runFor(0.5);
    EXPECT_EQ(w.count("Requesting Banner ad."), 2);
    EXPECT_EQ(w.count("Banner ad loaded."), 1) << "the first banner went before it loaded";
    EXPECT_EQ(shownOf(w, AdKind::Banner), 1);
    EXPECT_TRUE(w.network().screen().banner);
    w.ads().DestroyBannerAd();
    EXPECT_FALSE(w.network().screen().banner);
}

// The app-open ad: what a return to the foreground shows in each state.
TEST(AdManagerAppOpen, AReturnToTheForegroundShowsOnlyALoadedUnexpiredAdNotOnScreen) {
    struct Case {
        const char* name;
        bool load;
        std::chrono::seconds age;
        bool alreadyShowing;
        int shown;
    } cases[] = {{"none loaded", false, {}, false, 0},
                 {"loaded", true, {}, false, 1},
                 {"just before expiry", true, std::chrono::hours(4) - std::chrono::seconds(1), false, 1},
                 {"expired", true, std::chrono::hours(4), false, 0},
                 {"already on screen", true, {}, true, 1}};
    for (const auto& c : cases) {
        auto s = AdWorld::quick();
        // Keeps the ad on screen, which the "already on screen" case needs for its second return.
        s.autoClose = 0;
        AdWorld w(s);
        w.runFor(0.5);
        if (c.load) {
            w.ads().RequestAndLoadAppOpenAd();
            w.runFor(0.5);
            EXPECT_TRUE(w.logged("App Open ad loaded. Please background the app and return.")) << c.name;
        }
        if (c.alreadyShowing) {
            // Leaving and coming back without a frame in between still counts as a return.
            w.app->setForeground(false);
            w.app->setForeground(true);
            w.runFor(0.2);
        }
        // Moves the manager's clock without ticking, so hours pass for the ad's age while the
        // app's time stands still.
        w.now += c.age;
        // The limit itself counts as expired: an ad aged 3:59:59 is available, one aged 4:00:00 is
        // not. An ad on screen is not available either.
        EXPECT_EQ(w.ads().IsAppOpenAdAvailable(),
                  c.load && !c.alreadyShowing && c.age < std::chrono::hours(4))
            << c.name;
        w.app->setForeground(false);
        w.run(1);
        w.app->setForeground(true);
        w.runFor(0.2);
        EXPECT_TRUE(w.logged("App State is Background")) << c.name;
        EXPECT_TRUE(w.logged("App State is Foreground")) << c.name;
        // In the "already on screen" case the 1 comes from the earlier showing; the second return
        // must add nothing.
        EXPECT_EQ(shownOf(w, AdKind::AppOpen), c.shown) << c.name;
    }
}

TEST(AdManagerAppOpen, ADismissedAdIsDestroyedAndLaterReturnsShowNothing) {
    AdWorld w;
    w.runFor(0.5);
    w.ads().RequestAndLoadAppOpenAd();
    w.runFor(0.5);
    // Minimising and restoring is the other way to leave and return, and must open the ad as well.
    w.app->setMinimized(true);
    w.app->setMinimized(false);
    w.runFor(0.2);
    EXPECT_TRUE(w.logged("App Open ad opened."));
    EXPECT_TRUE(w.network().coversScreen());
    // Runs past the automatic close after 1 second, so the ad is dismissed without a click.
    w.runFor(1.5);
    EXPECT_TRUE(w.logged("App Open ad dismissed."));
    EXPECT_FALSE(w.network().coversScreen());
    EXPECT_FALSE(w.ads().IsAppOpenAdAvailable());
    w.app->setForeground(false);
    w.run(1);
    w.app->setForeground(true);
    w.runFor(1.5);
    // Still the first showing: no new app-open ad is loaded after a dismissal unless it is
    // requested.
    EXPECT_EQ(shownOf(w, AdKind::AppOpen), 1);
}

TEST(AdManagerAppOpen, AnAdLoadedWhileAnotherIsOnScreenReplacesItAndShowsOnTheNextReturn) {
    auto s = AdWorld::quick();
    s.autoClose = 0;
    AdWorld w(s);
    w.runFor(0.5);
    w.ads().RequestAndLoadAppOpenAd();
    w.runFor(0.5);
    w.app->setForeground(false);
    w.app->setForeground(true);
    w.runFor(0.2);
    ASSERT_TRUE(w.network().coversScreen());
    // The first ad is still up, since autoClose is 0. When the second has loaded it takes the
    // place of the first, which leaves the screen; the new one then waits for the next return.
    w.ads().RequestAndLoadAppOpenAd();
    w.runFor(0.5);
    EXPECT_FALSE(w.network().coversScreen()) << "the old ad went";
    EXPECT_TRUE(w.ads().IsAppOpenAdAvailable());
    w.app->setForeground(false);
    w.app->setForeground(true);
    w.runFor(0.2);
    EXPECT_EQ(shownOf(w, AdKind::AppOpen), 2);
}

TEST(AdManagerInspector, OpensAndReportsThatItDid) {
    AdWorld w;
    w.ads().OpenAdInspector();
    w.runFor(0.5);
    EXPECT_TRUE(w.logged("Open ad Inspector."));
    EXPECT_TRUE(w.logged("Ad Inspector opened successfully."));
}

// The network's thread raises the reward and stops at a barrier: the line is logged, and nothing
// else has changed until the next frame's main-thread step.
TEST(AdManagerThreads, EventsRaisedOnTheNetworksThreadChangeNothingUntilTheMainThreadStep) {
    auto s = AdWorld::quick();
    // Without an automatic close, the time step below raises the reward and no close event, so
    // "earned" is the one hook expected at the end.
    s.autoClose = 0;
    AdWorld w(s);
    w.runFor(0.5);
    w.ads().ShowRewardedAd();
    w.run(1);
    ASSERT_TRUE(w.network().coversScreen());
    // Two parties, the test and the network's thread, meet twice: first when the thread has raised
    // the event and is held, then when the test has looked and lets it go on.
    std::barrier meet(2);
    std::atomic<bool> hold{true};
    std::thread::id worker;
    w.network().worker().setObserver([&] {
        // The exchange lets just the first call through; a later event would otherwise wait at the
        // barrier with nobody to meet it.
        if (hold.exchange(false)) {
            worker = std::this_thread::get_id();
            meet.arrive_and_wait();
            meet.arrive_and_wait();
        }
    });
    w.hooks.clear();
    // Moves the network's time on by one second, past the 0.5 second countdown, without a tick.
    // The reward is raised, but the main-thread step that would pay it does not run.
    w.network().worker().advance(w.app->time().realtimeSinceStartup() + 1);
    meet.arrive_and_wait();
    // Worker is a plain variable, written before the thread arrives at the barrier, so reading it
    // after the meeting is no data race.
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_TRUE(w.logged("User earned Reward ad reward: 10"));
    EXPECT_EQ(w.gems(), 0);
    EXPECT_TRUE(w.hooks.empty());
    meet.arrive_and_wait();
    w.network().worker().settle();
    // Even with the network's thread finished the gems stay at 0; the next tick is what pays them
    // and fires the hook.
    EXPECT_EQ(w.gems(), 0);
    w.run(1);
    EXPECT_EQ(w.gems(), 10);
    EXPECT_EQ(w.hooks, std::vector<std::string>{"earned"});
}

TEST(AdManagerLifetime, QueuedEventsOfADestroyedAdManagerReachNothingButAnEarnedRewardIsStored) {
    auto s = AdWorld::quick();
    s.autoClose = 0;
    AdWorld w(s);
    w.runFor(0.5);
    w.ads().ShowRewardedAd();
    // Gives the queue a second kind of event, one that has no effect worth keeping once the
    // manager is gone.
    w.ads().RequestBannerAd();
    w.run(1);
    // Raise the reward and the banner's load, then destroy the admanager before they are handed over.
    w.network().worker().advance(w.app->time().realtimeSinceStartup() + 1);
    w.network().worker().settle();
    w.hooks.clear();
    w.app->scene().destroyNow(*w.manager);
    // Checked before the next tick: the ads must leave the screen with the destruction itself, not
    // a frame later.
    EXPECT_FALSE(w.network().coversScreen()) << "its ads went with it";
    EXPECT_FALSE(w.network().screen().banner);
    w.run(1);
    // The player had already earned the reward, so the next tick still stores the 10 gems, while
    // the hooks of the destroyed manager stay silent.
    EXPECT_EQ(w.gems(), 10);
    EXPECT_TRUE(w.hooks.empty());
    w.app->setForeground(false);
    w.app->setForeground(true);
    w.runFor(0.5);
    EXPECT_FALSE(w.logged("App State is Background")) << "it no longer listens";
}

// A fill rate of 0 makes the loads fail; a fill rate of 1 with a show failure rate of 1 lets them
// load and then fail on showing. The first case expects four lines because the show calls meet
// missing ads and report that too.
TEST(AdManagerFailures, ALoadFailureAndAShowFailureLeaveTheGamePlayable) {
    struct Case {
        const char* name;
        double fill, showFailure;
        std::vector<std::string> lines;
    } cases[] = {
        {"load failure",
         0,
         0,
         {"Interstitial ad failed to load with error: No fill.", "Reward ad failed to load.",
          "Interstitial ad is not ready yet.", "Reward ad failed to show with error: The ad is not ready."}},
        {"show failure",
         1,
         1,
         {"Interstitial ad failed to show.",
          "Reward ad failed to show with error: The ad could not be shown."}}};
    for (const auto& c : cases) {
        auto s = AdWorld::quick();
        s.fillRate = c.fill;
        s.showFailureRate = c.showFailure;
        AdWorld w(s);
        w.runFor(0.5);
        w.ads().ShowInterstitialAd();
        w.ads().ShowRewardedAd();
        w.runFor(0.5);
        for (const auto& line : c.lines) EXPECT_TRUE(w.logged(line)) << c.name << ": " << line;
        EXPECT_FALSE(w.network().coversScreen()) << c.name;
        EXPECT_EQ(w.gems(), 0) << c.name;
        int before = w.app->time().frameCount();
        w.run(10);
        // The ten ticks must count as ten frames, so a failed ad does not leave the game stopped.
        EXPECT_EQ(w.app->time().frameCount(), before + 10) << c.name;
    }
}

}  // namespace
