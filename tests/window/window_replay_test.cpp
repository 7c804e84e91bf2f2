#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/game_run.h"
#include "support/scratch_folder.h"

namespace {

using Json = nlohmann::json;

// What a battle is: the window's own log lines (its renderer, its audio device) are not.
Json battleState(Json dump) {
    dump.erase("log");
    return dump;
}

}  // namespace

// A window's frames take as long as they take; the record keeps each one's step, and a replay of it,
// headless or in a window, ends where the window did.
TEST(WindowReplay, AWindowRunReplaysHeadlessAndInAWindowToTheSameBattle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    test::ScratchFolder folder;
    std::filesystem::path record = folder / "record.json";
    test::GameRun window =
        test::runGame({"--scene", "Battle", "--screen", "640x360", "--seed", "4", "--input",
                       test::testDataFile("window/scenarios/replay_battle.json"), "--record", record.string(),
                       "--data-dir", (folder / "data").string()},
                      folder, {.environment = {"ASAN_OPTIONS=detect_leaks=0"}});
    ASSERT_EQ(window.exitCode, 0) << window.errors;
    Json recorded = Json::parse(std::ifstream(record));
    EXPECT_EQ(recorded["replay"]["screen"], Json::array({640, 360}));
    std::set<double> steps;
    for (const Json& e : recorded["events"])
        if (e.contains("dt")) steps.insert(e["dt"].get<double>());
    // A busy machine may hold every later frame at the longest step (0.1 s), but never the first.
    EXPECT_GE(steps.size(), 2u) << "the window's frames should not all have taken the same time";
    int knights = 0;
    for (const Json& o : window.dump["objects"]) knights += o["tag"] == "Knight" ? 1 : 0;
    EXPECT_EQ(knights, 1) << "the scenario deploys one knight";

    test::GameRun replay = test::runGame({"--headless", "--replay", record.string()}, folder);
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_EQ(replay.dump["frame"], window.dump["frame"]);
    EXPECT_EQ(replay.dump["time"], window.dump["time"]);
    EXPECT_EQ(battleState(replay.dump), battleState(window.dump));

    // In a window too, where the replay leaves out the window's own input and size.
    test::GameRun again = test::runGame({"--replay", record.string()}, folder,
                                        {.environment = {"ASAN_OPTIONS=detect_leaks=0"}});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(battleState(again.dump), battleState(window.dump));
}
