/*
 * Runs the game executable headless with a scene, a frame count and an optional scripted input
 * file, then reads the JSON dump of the run: the ads shown, the preferences, the log and the state
 * of objects found by path. A dump gives one moment, so a test that follows an ad over time runs
 * the same script again with more frames and compares the dumps. Two tests write their script for
 * each case into a scratch folder to set failure rates or app state changes. The last test checks
 * the opposite path, where the game refuses a bad script with an exit code and an error text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/dump_reading.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

// The ad placements as a player meets them in the content scenes, through the game executable.

namespace {

using Json = nlohmann::json;
using test::dumpFields;
using test::dumpObject;

// Exit code of a refused scenario.
constexpr int badContent = 4;

// An empty input leaves the --input option out. The exit code is checked with EXPECT because the
// ASSERT macros can return only from a void function; a null dump becomes an empty object so that
// lookups by name start from an object.
Json run(const std::string& scene, int frames, const std::string& input = "") {
    std::vector<std::string> args{"--headless", "--scene", scene, "--frames", std::to_string(frames)};
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    test::GameRun r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    return r.dump.is_null() ? Json::object() : r.dump;
}

// Takes a bare file name and lets scenarioFile turn it into the input argument; tests that write
// their own script call run with the path instead.
Json runScenario(const std::string& scene, int frames, const std::string& file) {
    return run(scene, frames, test::scenarioFile(file));
}

// Keeps the dump's order and repeats, so comparing the result with a one-element list also proves
// that no second ad was shown.
std::vector<std::string> shownKinds(const Json& d) {
    std::vector<std::string> out;
    for (const auto& s : d["ads"]["shown"]) out.push_back(s["kind"]);
    return out;
}

// Compares whole lines, not parts of them, so an expected text must match to its last character.
bool logged(const Json& d, const std::string& line) {
    for (const auto& l : d["log"])
        if (l == line) return true;
    return false;
}

// Where each line first appears in the log; -1 when it does not.
int at(const Json& d, const std::string& line) {
    for (std::size_t i = 0; i < d["log"].size(); ++i)
        if (d["log"][i] == line) return int(i);
    return -1;
}

// An object whose dump has no "active" field counts as inactive.
bool active(const Json& d, const std::string& path) { return dumpObject(d, path).value("active", false); }

// Used both to look the button up in a dump and as the click target in a written script, so the
// two cannot drift apart.
const char* watchButton = "Canvas/Unit shop/shop panel/Watch ad button";

}  // namespace

TEST(AdPlacements, TheMenuShowsTheBannerAtTheTopAndTheDumpRecordsIt) {
    Json d = run("Menu", 60);
    ASSERT_TRUE(d["ads"]["banner"].is_object()) << d["ads"];
    EXPECT_EQ(d["ads"]["banner"]["kind"], "banner");
    // The banner is reported apart from full-screen ads, so this field stays null while the banner
    // is up.
    EXPECT_TRUE(d["ads"]["fullScreen"].is_null());
    EXPECT_EQ(shownKinds(d), std::vector<std::string>{"banner"});
    for (const char* line : {"Requesting Banner ad.", "Banner ad loaded.",
                             "Banner ad received a paid event. (currency: USD, value: 1000"})
        EXPECT_TRUE(logged(d, line)) << line;
}

// One script is stopped at frames 28, 50 and 120, which catch the open shop with its ad loaded,
// the ad on screen during its countdown, and the shop after the ad has closed and paid.
TEST(AdPlacements, TheUnitShopsWatchButtonShowsTheRewardedAdAndPaysItsGems) {
    Json ready = runScenario("Battle", 28, "ads_shop_reward.json");
    EXPECT_TRUE(active(ready, "Canvas/Unit shop/shop panel"));
    // The button follows the state of the ad: it can be pressed here, is disabled while the ad is
    // on screen at frame 50, and can be pressed again at frame 120.
    EXPECT_EQ(dumpFields(dumpObject(ready, watchButton), "Button")["interactable"], true) << "loaded";

    Json watching = runScenario("Battle", 50, "ads_shop_reward.json");
    ASSERT_TRUE(watching["ads"]["fullScreen"].is_object()) << watching["ads"];
    EXPECT_EQ(watching["ads"]["fullScreen"]["kind"], "rewarded");
    EXPECT_EQ(watching["ads"]["fullScreen"]["closable"], false) << "the countdown runs";
    // The default of 0 covers a store that has no "gems" entry yet; the reward must not arrive
    // while the countdown runs.
    EXPECT_EQ(watching["preferences"].value("gems", 0), 0);
    EXPECT_EQ(dumpFields(dumpObject(watching, watchButton), "Button")["interactable"], false);

    Json paid = runScenario("Battle", 120, "ads_shop_reward.json");
    EXPECT_TRUE(paid["ads"]["fullScreen"].is_null());
    EXPECT_EQ(shownKinds(paid), std::vector<std::string>{"rewarded"});
    EXPECT_EQ(paid["preferences"]["gems"], 10);
    // The label must show the new total as well, not just the stored preference.
    EXPECT_EQ(dumpFields(dumpObject(paid, "Canvas/Unit shop/shop panel/Gems label"), "Text")["text"], "10");
    int earned = at(paid, "User earned Reward ad reward: 10"), closed = at(paid, "Reward ad closed.");
    // This must be checked on its own: a missing opening line gives -1, and the comparison that
    // follows would still hold for an earned line at index 0 or later.
    EXPECT_GE(at(paid, "Reward ad opening."), 0);
    EXPECT_GT(earned, at(paid, "Reward ad opening."));
    EXPECT_GT(closed, earned);
    // An index above 0 means that the line is there and is not the first of the log.
    EXPECT_GT(at(paid, "Reward ad loaded."), 0);
    // The closed hook asks for the next one, so the button comes back.
    EXPECT_GT(at(paid, "Requesting Rewarded ad."), at(paid, "Requesting Interstitial ad."));
    EXPECT_EQ(dumpFields(dumpObject(paid, watchButton), "Button")["interactable"], true);
}

// Frames 115 and 160 of one script lie on either side of the ad's closing. Until it closes the old
// battle stays in its game-over state; afterwards the start panel of a new one is up.
TEST(AdPlacements, AnInterstitialComesBetweenOneBattleAndTheNext) {
    Json showing = runScenario("Battle", 115, "ads_between_battles.json");
    EXPECT_EQ(showing["shared"]["Manager"]["gameOver"], true) << "the old battle waits for the ad";
    ASSERT_TRUE(showing["ads"]["fullScreen"].is_object()) << showing["ads"];
    EXPECT_EQ(showing["ads"]["fullScreen"]["kind"], "interstitial");

    Json next = runScenario("Battle", 160, "ads_between_battles.json");
    EXPECT_EQ(next["shared"]["Manager"]["gameOver"], false) << "a new battle";
    EXPECT_TRUE(active(next, "Canvas/Start panel"));
    EXPECT_EQ(shownKinds(next), std::vector<std::string>{"interstitial"});
    EXPECT_GT(at(next, "Interstitial ad closed."), at(next, "Interstitial ad opening."));
    EXPECT_TRUE(next["ads"]["fullScreen"].is_null());
}

// A return to the foreground shows the loaded app-open ad, whether the app lost its focus or its
// window was minimised.
TEST(AdPlacements, TheAppStateEventBringsTheAppOpenAdOnAReturnToTheForeground) {
    struct Case {
        const char* away;
        const char* back;
        const char* appLine;
    } cases[] = {{"background", "foreground", "App moved to the background"},
                 {"minimized", "restored", "App minimised"}};
    // Both ways of leaving must lead to the same sequence; of the six lines, just the app's own
    // line about the change differs.
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        // The load is asked for at frame 2 and the app leaves at frame 60, so the ad has 58 frames
        // to arrive. The return at frame 62 leaves eight more for it to open before the run ends
        // at 70. The stream is a temporary, closed at the end of this statement, so the file is
        // complete before the game reads it.
        std::ofstream(folder / "app_open.json") << Json{{"events",
                                                         {{{"frame", 2},
                                                           {"call",
                                                            {{"object", "Ads"},
                                                             {"component", "admanager"},
                                                             {"operation", "RequestAndLoadAppOpenAd"},
                                                             {"args", Json::array()}}}},
                                                          {{"frame", 60}, {"app_state", c.away}},
                                                          {{"frame", 62}, {"app_state", c.back}}}}};
        Json d = run("Menu", 70, (folder / "app_open.json").string());
        ASSERT_TRUE(d["ads"]["fullScreen"].is_object()) << c.away << d["ads"];
        EXPECT_EQ(d["ads"]["fullScreen"]["kind"], "app open");
        std::vector<int> order{at(d, "Requesting App Open ad."),
                               at(d, "App Open ad loaded. Please background the app and return."),
                               at(d, c.appLine),
                               at(d, "App State is Background"),
                               at(d, "App State is Foreground"),
                               at(d, "App Open ad opened.")};
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Needed besides the order check: a missing first line would be -1, and the second
            // line would still count as later.
            EXPECT_GE(order[i], 0) << c.away << ": line " << i;
            if (i > 0) {
                EXPECT_GT(order[i], order[i - 1]) << c.away << ": line " << i;
            }
        }
    }
}

// Plays a battle up to a surrender and a restart, once with ads that do not load and once with ads
// that load but fail to show. Neither failure may block the restart, leave an ad on screen or pay
// gems.
TEST(AdPlacements, LoadAndShowFailuresLeaveTheBattlesPlayable) {
    struct Case {
        const char* name;
        Json settings;
        int frames;
        std::vector<std::string> lines;
    } cases[] = {{"no fill",
                  {{"fillRate", 0}},
                  110,
                  {"Interstitial ad failed to load with error: No fill.", "Reward ad failed to load."}},
                 // The interstitial that failed to show is not waited for long.
                 {"show failure",
                  {{"showFailureRate", 1}},
                  240,
                  {"Interstitial ad failed to show.",
                   "Reward ad failed to show with error: The ad could not be shown."}}};
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        // The failure rate is set at frame 0, ahead of the watch click at 40 and the restart click
        // at 100. Without a loaded ad the new battle must be there 10 frames after the restart, at
        // 110; after a failed show the run goes on for 140 frames, to 240.
        std::ofstream(folder / "failures.json")
            << Json{{"events",
                     {{{"frame", 0}, {"ad_settings", c.settings}},
                      {{"frame", 3}, {"click", "Canvas/Unit shop/Units button"}},
                      {{"frame", 40}, {"click", watchButton}},
                      {{"frame", 45}, {"click", "Canvas/Unit shop/shop panel/Close button"}},
                      {{"frame", 50}, {"click", "Canvas/Start panel/Start button"}},
                      {{"frame", 60}, {"click", "Canvas/Game panel/Surrender button"}},
                      {{"frame", 64}, {"click", "Canvas/Surrender confirmation/Yes button"}},
                      {{"frame", 100}, {"click", "Canvas/Game over panel/Restart button"}}}}};
        Json d = run("Battle", c.frames, (folder / "failures.json").string());
        for (const auto& line : c.lines) EXPECT_TRUE(logged(d, line)) << c.name << ": " << line;
        // The surrender ended the first battle, so a false value here together with the start
        // panel shows that the restart went through.
        EXPECT_EQ(d["shared"]["Manager"]["gameOver"], false) << c.name << ": a new battle";
        EXPECT_TRUE(active(d, "Canvas/Start panel")) << c.name;
        EXPECT_TRUE(d["ads"]["fullScreen"].is_null()) << c.name;
        // An ad that failed to show must not enter the record of shown ads.
        EXPECT_TRUE(shownKinds(d).empty()) << c.name;
        EXPECT_EQ(d["preferences"].value("gems", 0), 0) << c.name;
    }
}

// Each case holds one bad event and the place that the error must name. An unknown setting is
// reported at the ad_settings object, while a bad value is reported at its own key.
TEST(AdPlacements, BadAdEventsInAScenarioAreRefusedNamingThePlace) {
    struct Case {
        Json event;
        std::string error;
    } cases[] = {
        {{{"frame", 1}, {"app_state", "sideways"}},
         "/events/0/app_state: expected background, foreground, minimized or restored"},
        {{{"frame", 1}, {"app_state", 3}}, "/events/0/app_state"},
        {{{"frame", 1}, {"ad_settings", {{"fillRate", 2}}}}, "/events/0/ad_settings/fillRate"},
        {{{"frame", 1}, {"ad_settings", {{"loadLatency", -1}}}}, "/events/0/ad_settings/loadLatency"},
        {{{"frame", 1}, {"ad_settings", {{"houseAds", Json::array()}}}}, "/events/0/ad_settings/houseAds"},
        {{{"frame", 1}, {"ad_settings", {{"noSuchSetting", 1}}}}, "/events/0/ad_settings"},
    };
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        // The inner braces make a one-element array of the event, hence the index 0 in the
        // expected paths.
        std::ofstream(folder / "bad.json") << Json{{"events", {c.event}}};
        // Calls runGame directly because run expects exit code 0.
        test::GameRun r = test::runGame(
            {"--headless", "--scene", "Menu", "--frames", "5", "--input", (folder / "bad.json").string()});
        EXPECT_EQ(r.exitCode, badContent) << c.event;
        // Searches for a part of the text, so a case may give just the path and leave the wording
        // after it open.
        EXPECT_NE(r.errors.find("bad.json: " + c.error), std::string::npos) << c.event << ": " << r.errors;
    }
}
