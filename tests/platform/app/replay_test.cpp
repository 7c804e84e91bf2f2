/*
 * Records runs of the game, plays the records back and compares the state dumps. recordAndReplay()
 * makes the pair: the first run writes its seed, scene, screen, frame count and events to a JSON
 * file, and the second gets its settings from that file. comparable() then blanks the log's
 * timings so that the dumps can be compared whole. Other tests write or alter replay files by hand
 * to check what is refused, and that preferences and ad behaviour come from the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/scratch_folder.h"

namespace {

using Json = nlohmann::json;

// A dump with the wall-clock timings of its log lines blanked: the only thing two runs of one battle
// may differ in.
Json comparable(Json dump) {
    // The dump was taken by value, so the caller's copy keeps its timings. " in 3.2 ms" becomes "
    // in ... ms"; a log entry that is not a string makes get() throw.
    static const std::regex timing(R"( in [0-9.]+ ms)");
    for (Json& line : dump["log"]) line = std::regex_replace(line.get<std::string>(), timing, " in ... ms");
    return dump;
}

Json readJson(const std::filesystem::path& file) {
    // A file that cannot be opened leaves nothing to read, on which parse() throws, so a missing
    // record fails the test.
    std::ifstream in(file);
    return Json::parse(in);
}

// The temporary stream is closed at the end of the statement, so the text is written out before a
// run reads the file.
void writeText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Records a run given `arguments`, then replays the record headless; both dumps and the record.
struct RecordedRun {
    test::GameRun original, replay;
    Json record;
};

RecordedRun recordAndReplay(const test::ScratchFolder& folder, std::vector<std::string> arguments) {
    std::filesystem::path record = folder / "record.json";
    arguments.insert(arguments.end(), {"--record", record.string()});
    RecordedRun r;
    r.original = test::runGame(arguments, folder);
    // EXPECT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(r.original.exitCode, 0) << r.original.errors;
    r.record = readJson(record);
    // Only the record is passed on: seed, scene and input must all come from it for the dumps to
    // agree.
    r.replay = test::runGame({"--headless", "--replay", record.string()}, folder);
    EXPECT_EQ(r.replay.exitCode, 0) << r.replay.errors;
    return r;
}

// Counts the events that hold `key`, once each. The record must have an "events" member, since
// reading a missing key of a const Json is undefined.
int countEvents(const Json& record, const std::string& key) {
    int n = 0;
    for (const Json& e : record["events"]) n += e.contains(key) ? 1 : 0;
    return n;
}

}  // namespace

TEST(Replay, AnAutoplayBattleReplaysToTheSameDump) {
    test::ScratchFolder folder;
    RecordedRun r = recordAndReplay(
        folder, {"--headless", "--scene", "Battle", "--autoplay", "--frames", "2400", "--seed", "11"});
    const Json& header = r.record["replay"];
    EXPECT_EQ(header["seed"], 11);
    EXPECT_EQ(header["scene"], "Battle");
    EXPECT_EQ(header["screen"], Json::array({1920, 1080}));
    EXPECT_EQ(header["frames"], 2400);
    // The built-in player plays through the input queue, so its presses are what the record holds.
    EXPECT_GT(countEvents(r.record, "button_down"), 5);
    // A step is written only when it changes, and this run keeps one step, so 2400 frames need a
    // single "dt".
    EXPECT_EQ(countEvents(r.record, "dt"), 1);

    // comparable() would turn two null dumps into equal ones, so first make sure there is a dump.
    // The kill count below shows that real fighting took place in the run being compared.
    ASSERT_TRUE(r.original.dump.is_object());
    EXPECT_EQ(r.replay.dump["frame"], 2400);
    EXPECT_GT(r.original.dump["shared"]["Manager"]["enemiesKilled"], 0);
    EXPECT_EQ(comparable(r.replay.dump), comparable(r.original.dump));
}

// A window's frames last as long as they take; a scenario that changes the step stands in for it
// here, with a resize in between (tests/window replays a real window run).
TEST(Replay, VaryingTimeStepsAndAResizeReplayToTheSameResult) {
    test::ScratchFolder folder;
    std::filesystem::path scenario = folder / "steps.json";
    // Six different steps, a resize and a direct change to the gold go into one run, so the record
    // has to hold more than player input.
    writeText(scenario, R"({ "events": [
        { "frame": 0, "dt": 0.0333 }, { "frame": 90, "dt": 0.00694 }, { "frame": 200, "dt": 0.05 },
        { "frame": 260, "screen": [1280, 720] }, { "frame": 300, "dt": 0.0125 }, { "frame": 400, "dt": 0.1 },
        { "frame": 420, "dt": 0.0171 },
        { "frame": 500, "set": { "shared": "CharacterManager", "field": "gold", "value": 2000 } } ] })");
    RecordedRun r = recordAndReplay(folder, {"--headless", "--scene", "Battle", "--autoplay", "--frames",
                                             "1500", "--seed", "3", "--input", scenario.string()});
    std::vector<double> steps;
    for (const Json& e : r.record["events"])
        if (e.contains("dt")) steps.push_back(e["dt"].get<double>());
    // Compared exactly: a step that lost digits in the file would move the replay's clock away
    // from the original. The starting size belongs to the header, so just the one resize is an
    // event.
    EXPECT_EQ(steps, (std::vector<double>{0.0333, 0.00694, 0.05, 0.0125, 0.1, 0.0171}));
    EXPECT_EQ(countEvents(r.record, "screen"), 1);
    EXPECT_EQ(countEvents(r.record, "set"), 1);

    EXPECT_EQ(comparable(r.replay.dump), comparable(r.original.dump));
}

TEST(Replay, BadReplayFilesAreRefusedWithTheirPlace) {
    const std::string header =
        R"("replay": { "seed": 1, "scene": "Battle", "screen": [640, 360], "frames": 5 })";
    struct Case {
        const char* name;
        std::string text;
        const char* place;  // in the message, beside the file's name
    };
    const std::vector<Case> cases = {
        {"no header", R"({ "events": [] })", "a replay starts with its header"},
        {"not JSON", R"({ "replay": )", "replay.json"},
        {"negative seed",
         R"({ "replay": { "seed": -1, "scene": "Battle", "screen": [640, 360], "frames": 5 }, "events": [] })",
         "/replay/seed"},
        {"tiny screen",
         R"({ "replay": { "seed": 1, "scene": "Battle", "screen": [8, 360], "frames": 5 }, "events": [] })",
         "/replay/screen/0"},
        {"no frames", R"({ "replay": { "seed": 1, "scene": "Battle", "screen": [640, 360] }, "events": [] })",
         R"(/replay: missing "frames")"},
        {"unknown scene",
         R"({ "replay": { "seed": 1, "scene": "Nowhere", "screen": [640, 360], "frames": 5 }, "events": [] })",
         "/replay/scene"},
        {"preference of a list",
         R"({ "replay": { "seed": 1, "scene": "Battle", "screen": [640, 360], "frames": 5,
              "preferences": { "gems": [1] } }, "events": [] })",
         "/replay/preferences/gems"},
        {"step out of range", "{ " + header + R"(, "events": [ { "frame": 0, "dt": 2 } ] })", "/events/0/dt"},
        {"step that waits", "{ " + header + R"(, "events": [ { "wait": { "log": "x" }, "dt": 0.01 } ] })",
         "/events/0"},
        {"unknown key", "{ " + header + R"(, "events": [], "speed": 2 })", "speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        std::filesystem::path file = folder / "replay.json";
        writeText(file, c.text);
        test::GameRun run = test::runGame({"--headless", "--replay", file.string()}, folder, {.dump = false});
        // Exit code 4 marks a bad file. The message has to name the file with forward slashes,
        // which generic_string() gives on each platform, and also the place: a JSON pointer or a
        // phrase.
        EXPECT_EQ(run.exitCode, 4) << run.errors;
        EXPECT_NE(run.errors.find(file.generic_string()), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.place), std::string::npos) << run.errors;
    }
}

TEST(Replay, AReplayBringsItsOwnSeedSceneScreenAndInput) {
    test::ScratchFolder folder;
    std::filesystem::path file = folder / "replay.json";
    writeText(
        file,
        R"({ "replay": { "seed": 1, "scene": "Battle", "screen": [640, 360], "frames": 5 }, "events": [] })");
    // Each entry sets something the replay already settles, so the run is refused with exit code
    // 2, for conflicting arguments, and not with the 4 of a bad file.
    for (std::vector<std::string> extra : std::vector<std::vector<std::string>>{{"--autoplay"},
                                                                                {"--seed", "2"},
                                                                                {"--scene", "Menu"},
                                                                                {"--screen", "800x600"},
                                                                                {"--dt", "0.1"},
                                                                                {"--frames", "3"},
                                                                                {"--input", file.string()}}) {
        SCOPED_TRACE(extra[0]);
        std::vector<std::string> arguments{"--headless", "--replay", file.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        EXPECT_EQ(test::runGame(arguments, folder, {.dump = false}).exitCode, 2);
    }
}

TEST(Replay, AReplayRunsItsFramesStepsAndPreferencesAndLeavesTheStoredOnesAlone) {
    test::ScratchFolder folder;
    std::filesystem::path data = folder / "data";
    test::GameRun run = test::runGame(
        {"--headless", "--replay", test::scenarioFile("replay_steps.json"), "--data-dir", data.string()},
        folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.dump["frame"], 30);
    // The 30 frames come in two parts: 10 of 0.02 s and 20 of 0.05 s make 0.2 + 1.0 = 1.2 s.
    EXPECT_NEAR(run.dump["time"].get<double>(), 10 * 0.02 + 20 * 0.05, 1e-5);
    EXPECT_EQ(run.dump["preferences"], (Json{{"gems", 5}, {"volume", 0.5}, {"Username", "ann"}}));
    // The preferences above come from the replay, so no store may appear in the data folder on
    // their account.
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.db"));
}

// A headless run's full-screen ads close by themselves and a window's wait for the player's click;
// the header says which, and a replay keeps to it.
TEST(Replay, FullScreenAdsCloseAsTheyDidInTheRecordedRun) {
    test::ScratchFolder folder;
    RecordedRun r = recordAndReplay(folder, {"--headless", "--scene", "Battle", "--frames", "160", "--input",
                                             test::scenarioFile("ads_between_battles.json")});
    EXPECT_EQ(r.record["replay"]["adsCloseByThemselves"], true);
    EXPECT_TRUE(r.original.dump["ads"]["fullScreen"].is_null()) << "the interstitial closed by itself";
    EXPECT_EQ(comparable(r.replay.dump), comparable(r.original.dump));

    Json asInAWindow = r.record;
    // Only this flag differs from the record that has just replayed equal, so an ad still open at
    // the end can be put down to it alone.
    asInAWindow["replay"]["adsCloseByThemselves"] = false;
    std::filesystem::path file = folder / "window.json";
    writeText(file, asInAWindow.dump());
    test::GameRun replay = test::runGame({"--headless", "--replay", file.string()}, folder);
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    ASSERT_TRUE(replay.dump["ads"]["fullScreen"].is_object()) << "nobody closed it";
    EXPECT_EQ(replay.dump["ads"]["fullScreen"]["kind"], "interstitial");
}
