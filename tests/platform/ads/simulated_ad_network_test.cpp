/*
 * Tests the simulated ad network through its ad objects, screen state and handlers, and the
 * reading of its settings. A rig steps the clock, the input and the main-thread queue by hand, so
 * loads, countdowns and closings happen in simulated time. The handlers append to one list of
 * names, which most expectations compare whole, so a missing, extra or misplaced event fails the
 * test. One test leaves out the stepping and uses a barrier to stop the network's thread in the
 * middle of an event.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "platform/ads/ad_layout.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/main_thread_queue.h"
#include "platform/content/content_error.h"
#include "platform/content/json_cursor.h"
#include "platform/input/input.h"

using namespace platform;
using namespace platform::ads;

namespace {

// The network on its own, with a main-thread queue, stepped frame by frame.
struct Rig {
    // The network keeps pointers into this rig, through the post function and the input, so a rig
    // has to stay where it was built.
    explicit Rig(HouseAdSettings s = quick()) {
        network = std::make_unique<SimulatedAdNetwork>(
            SimulatedAdNetwork::Params{.post = [this](std::function<void()> w) { queue.post(std::move(w)); },
                                       .input = &input,
                                       .seed = 7,
                                       .settings = std::move(s)});
    }
    // Short enough for the runs below: 0.2 seconds outlasts a load of 0.1, and 0.6 outlasts the
    // countdown of 0.5.
    static HouseAdSettings quick() {
        HouseAdSettings s;
        s.loadLatency = 0.1;
        s.countdown = 0.5;
        return s;
    }
    // The queue is drained last, so work that the network's frame has posted by then runs in the
    // same step.
    void step(double seconds = 1.0 / 60) {
        now += seconds;
        input.beginFrame();
        network->frame(now, 1280, 720);
        queue.drain();
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) step();
    }
    // Press and release fall in two frames, so a click also moves the clock by two steps.
    void click(Vector2 at) {
        input.post({.kind = InputEvent::Kind::PointerMove, .position = at});
        input.post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        step();
        input.post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        step();
    }
    // Every handler writes its name to `events`, from whatever thread raised it.
    AdHandlers recorder() {
        AdHandlers h;
        // Each handler keeps its own copy of this function, so it works after recorder() has
        // returned; the rig itself must outlive the ads that use it. The lock is needed because
        // events arrive on another thread than the one that reads the list.
        auto note = [this](std::string what) {
            std::lock_guard g(eventsLock);
            events.push_back(std::move(what));
            if (std::this_thread::get_id() == mainThread) raisedOnMain = true;
        };
        h.loaded = [note] { note("loaded"); };
        h.opening = [note] { note("opening"); };
        h.closed = [note] { note("closed"); };
        h.impression = [note] { note("impression"); };
        h.failedToLoad = [note](const AdError& e) { note("failedToLoad " + e.message); };
        h.failedToShow = [note](const AdError& e) { note("failedToShow " + e.message); };
        h.paid = [note](const AdValue& v) { note("paid " + v.currencyCode + " " + std::to_string(v.value)); };
        // The amount is cut to a whole number, so 10.9 would also be noted as "reward 10".
        h.rewardEarned = [note](double a) { note("reward " + std::to_string(int(a))); };
        return h;
    }
    std::vector<std::string> recorded() {
        std::lock_guard g(eventsLock);
        return events;
    }

    MainThreadQueue queue;
    Input input;
    double now = 0;
    std::mutex eventsLock;
    std::vector<std::string> events;
    std::thread::id mainThread = std::this_thread::get_id();
    bool raisedOnMain = false;
    // Declared last and so destroyed first, while the queue, input, lock and event list that it or
    // its handlers use still exist.
    std::unique_ptr<SimulatedAdNetwork> network;
};

TEST(SimulatedAdNetwork, ARewardedAdLoadsShowsPaysAfterTheCountdownAndClosesByItsButton) {
    Rig rig;
    auto ad = rig.network->createRewarded("house-rewarded");
    ad->setHandlers(rig.recorder());
    ad->load({});
    // One step is 1/60 of a second, about 0.017, well under the load latency of 0.1.
    rig.step();
    EXPECT_FALSE(ad->isLoaded()) << "a load takes its latency";
    rig.runFor(0.2);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    rig.step();
    ASSERT_TRUE(rig.network->screen().fullScreen);
    EXPECT_FALSE(rig.network->screen().fullScreen->closable);
    EXPECT_TRUE(rig.network->coversScreen());
    // Made for the same 1280 by 720 that step() passes to the network, so the button's centre is
    // where the network looks for it.
    AdLayout layout = AdLayout::of(1280, 720, AdPosition::Top, {});
    rig.click(layout.closeButton.center());
    EXPECT_TRUE(rig.network->coversScreen()) << "no closing before the countdown is over";
    rig.runFor(0.6);
    EXPECT_TRUE(rig.network->screen().fullScreen->closable);
    rig.click(layout.closeButton.center());
    EXPECT_FALSE(rig.network->coversScreen());
    EXPECT_EQ(rig.recorded(), (std::vector<std::string>{"loaded", "opening", "impression", "paid USD 1000",
                                                        "reward 10", "closed"}));
    EXPECT_FALSE(rig.raisedOnMain) << "events come from the network's own thread";
    ASSERT_EQ(rig.network->shown().size(), 1u);
    EXPECT_EQ(rig.network->shown()[0].kind, AdKind::Rewarded);
}

TEST(SimulatedAdNetwork, AnAdShowsOnceAndASecondShowIsAFailureToShow) {
    HouseAdSettings s = Rig::quick();
    // Lets the ad close by itself after a second, so the 1.2 seconds below need no click.
    s.autoClose = 1;
    Rig rig(s);
    auto ad = rig.network->createInterstitial("i");
    ad->setHandlers(rig.recorder());
    // Shown before any load, which gives the first of the two failures; the last show, after
    // closing, gives the other with a different message.
    ad->show();
    rig.step();
    ad->load({});
    rig.runFor(0.2);
    ad->show();
    rig.runFor(1.2);
    ad->show();
    rig.step();
    EXPECT_EQ(rig.recorded(), (std::vector<std::string>{"failedToShow The ad is not ready.", "loaded",
                                                        "opening", "impression", "paid USD 1000", "closed",
                                                        "failedToShow The ad has already been shown."}));
}

TEST(SimulatedAdNetwork, SettingsDecideFillLoadFailuresAndShowFailures) {
    struct Case {
        const char* name;
        double fill, loadFailure, showFailure;
        std::vector<std::string> expected;
    } cases[] = {
        {"no fill", 0, 0, 0, {"failedToLoad No fill.", "failedToShow The ad is not ready."}},
        {"network error", 1, 1, 0, {"failedToLoad Network error.", "failedToShow The ad is not ready."}},
        {"show fails", 1, 0, 1, {"loaded", "failedToShow The ad could not be shown."}},
    };
    // Rates of exactly 0 and 1 settle each outcome whatever the random numbers are. The show is
    // tried in every case, so a failed load is followed by a failure to show as well.
    for (const auto& c : cases) {
        HouseAdSettings s = Rig::quick();
        s.fillRate = c.fill;
        s.loadFailureRate = c.loadFailure;
        s.showFailureRate = c.showFailure;
        Rig rig(s);
        auto ad = rig.network->createRewarded("r");
        ad->setHandlers(rig.recorder());
        ad->load({});
        rig.runFor(0.2);
        ad->show();
        rig.step();
        EXPECT_EQ(rig.recorded(), c.expected) << c.name;
        EXPECT_FALSE(rig.network->coversScreen()) << c.name;
    }
}

TEST(SimulatedAdNetwork, ClearedHandlersAndDestroyedAdsReportNothingAndLeaveTheScreen) {
    Rig rig;
    auto banner = rig.network->createBanner("", Service::standardBanner(), AdPosition::Top);
    banner->setHandlers(rig.recorder());
    banner->load({});
    rig.runFor(0.2);
    ASSERT_TRUE(rig.network->screen().banner);
    banner->destroy();
    EXPECT_FALSE(rig.network->screen().banner);

    auto ad = rig.network->createInterstitial("i");
    ad->setHandlers(rig.recorder());
    ad->load({});
    // Cleared after the load is asked for but before its 0.1 seconds are over, so the load ends
    // with nobody to tell.
    ad->clearHandlers();
    rig.runFor(0.2);
    // Both events are the banner's, from before it was destroyed: neither its removal nor the
    // interstitial's load adds to them.
    EXPECT_EQ(rig.recorded(), (std::vector<std::string>{"loaded", "paid USD 1000"}));
}

TEST(SimulatedAdNetwork, AppStateReachesSubscribersUntilTheyUnsubscribe) {
    Rig rig;
    std::vector<AppState> heard;
    int id = rig.network->subscribeAppState([&](AppState s) { heard.push_back(s); });
    rig.network->reportAppState(AppState::Background);
    rig.step();
    // The first report has had its step by now, so only the second one can be missed.
    rig.network->unsubscribeAppState(id);
    rig.network->reportAppState(AppState::Foreground);
    rig.step();
    EXPECT_EQ(heard, std::vector<AppState>{AppState::Background});
}

// The network's thread raises an event and stops at a barrier: until the main thread's queue runs,
// only the handler's own hand-over has happened.
TEST(SimulatedAdNetwork, EventsWaitForTheMainThreadStep) {
    Rig rig;
    // Two parties, the network's thread and this one. Their first meeting says that an event has
    // been raised, the second lets the network's thread go on.
    std::barrier meet(2);
    std::atomic<bool> hold{false};
    rig.network->worker().setObserver([&] {
        if (hold) {
            meet.arrive_and_wait();
            meet.arrive_and_wait();
        }
    });
    bool loadedOnMain = false;
    auto ad = rig.network->createInterstitial("i");
    AdHandlers h;
    h.loaded = [&] { rig.network->runOnMainThread([&] { loadedOnMain = true; }); };
    ad->setHandlers(h);
    ad->load({});
    // Set only after the load call, so that observer calls before this pass straight through.
    hold = true;
    // Goes past the load latency without rig.step(), which would drain the queue and spoil the
    // check.
    rig.network->worker().advance(1.0);
    meet.arrive_and_wait();  // raised, and held there
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_FALSE(loadedOnMain);
    // Lowered before the second meeting, while the other thread still waits there; otherwise a
    // later event would stop at the barrier with nobody to meet it.
    hold = false;
    meet.arrive_and_wait();
    rig.network->worker().settle();
    // The hand-over is queued by now, yet it runs only in the drain below. The flag can be a plain
    // bool because this thread alone writes and reads it.
    EXPECT_FALSE(loadedOnMain);
    rig.queue.drain();
    EXPECT_TRUE(loadedOnMain);
}

TEST(HouseAdSettings, ReadsKnownKeysAndRefusesBadOnesNamingThePlace) {
    HouseAdSettings s;
    Json good = Json::parse(
        R"({ "fillRate": 0.5, "rewardAmount": 10.9, "houseAds": [ { "title": "A", "text": "B" } ] })");
    s.apply(JsonCursor(good, "ads.json"));
    EXPECT_EQ(s.fillRate, 0.5);
    EXPECT_EQ(s.rewardAmount, 10.9);
    ASSERT_EQ(s.houseAds.size(), 1u);
    struct Case {
        const char* json;
        const char* where;
    } bad[] = {{R"({ "fillRate": 2 })", "/fillRate"},
               {R"({ "loadLatency": -1 })", "/loadLatency"},
               {R"({ "houseAds": [] })", "/houseAds"},
               {R"({ "fill": 1 })", ""},
               {R"({ "rewardAmount": "ten" })", "/rewardAmount"}};
    for (const auto& c : bad) {
        HouseAdSettings before = s;
        try {
            s.apply(JsonCursor(Json::parse(c.json), "ads.json"));
            // Reached only when apply() throws nothing.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ContentError& e) {
            // The message must name the source and then the place, as in "ads.json: /fillRate".
            EXPECT_NE(std::string(e.what()).find(std::string("ads.json: ") + c.where), std::string::npos)
                << e.what();
        }
        // A refused document must not leave its value behind: after the fill rate of 2 is turned
        // down, the 0.5 read earlier still stands.
        EXPECT_EQ(s.fillRate, before.fillRate) << c.json;
    }
}

}  // namespace
