/*
 * Runs the whole game headless from a written input scenario, ends a battle in victory or defeat,
 * and presses the save button on the result panel. The first saved replay is then run in a second
 * game, whose final dump must match that of the first. Both runs share one data folder, so a
 * replay that saved anything itself would leave an extra file there. A last test leaves the data
 * folder out and expects a message instead of a save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/dump_reading.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Ends the battle one way or the other, then presses the result panel's Save replay button twice.
std::string endAndSave(const std::string& panel) {
    // Victory is set up at frame 0, before the start button is clicked at frame 5, with
    // destroyCastle off and timeSeconds at 3. Defeat comes from surrendering at frame 60 and
    // confirming at 64. Both fragments end in a comma because the two save clicks are spliced in
    // after them.
    std::string ending =
        panel == "Victory panel"
            ? R"({ "frame": 0, "set": { "object": "Manager", "component": "Manager", "field": "destroyCastle", "value": false } },
                 { "frame": 0, "set": { "object": "Manager", "component": "Manager", "field": "timeSeconds", "value": 3 } },
                 { "frame": 5, "click": "Canvas/Start panel/Start button" },)"
            : R"({ "frame": 5, "click": "Canvas/Start panel/Start button" },
                 { "frame": 60, "click": "Canvas/Game panel/Surrender button" },
                 { "frame": 64, "click": "Canvas/Surrender confirmation/Yes button" },)";
    // The panels are active before the battle's first frame hides them, so the wait looks from frame 20.
    std::string button = "Canvas/" + panel + "/Save replay button";
    // The different "after" values, 20 and 40, keep the two presses apart, so they make two saves.
    return R"({ "events": [ )" + ending + R"(
        { "frame": 20, "wait": { "active": "Canvas/)" +
           panel + R"(", "after": 20 }, "click": ")" + button + R"(" },
        { "frame": 20, "wait": { "active": "Canvas/)" +
           panel + R"(", "after": 40 }, "click": ")" + button + R"(" } ] })";
}

std::string label(const Json& dump, const std::string& panel) {
    const Json& text =
        test::dumpFields(test::dumpObject(dump, "Canvas/" + panel + "/Save replay button/Saved to"), "Text");
    // A dump without the text field reads as empty, the same as a label that shows nothing.
    return text.value("text", "");
}

}  // namespace

class SaveReplayButton : public testing::TestWithParam<const char*> {};

TEST_P(SaveReplayButton, SavesTheBattleToTheDataFolderUnderNewNamesAndTheSavedReplayEndsTheSameWay) {
    std::string panel = GetParam();
    test::ScratchFolder folder;
    fs::path scenario = folder / "save.json", data = folder / "data";
    // The temporary stream closes at the end of this statement, so the scenario is fully on disk
    // before the game opens it.
    std::ofstream(scenario) << endAndSave(panel);
    test::GameRun run = test::runGame({"--headless", "--scene", "Battle", "--frames", "400", "--input",
                                       scenario.string(), "--data-dir", data.string()},
                                      folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    fs::path first = data / "replays" / "replay-1.json", second = data / "replays" / "replay-2.json";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second));
    // The label follows the latest press, so it names the second file.
    EXPECT_EQ(label(run.dump, panel), "Replay saved to " + second.string());
    bool won = panel == "Victory panel";
    EXPECT_EQ(run.dump["shared"]["Manager"][won ? "victory" : "gameOver"], true);

    Json header = Json::parse(std::ifstream(first))["replay"];
    test::GameRun replay =
        test::runGame({"--headless", "--replay", first.string(), "--data-dir", data.string()}, folder);
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    // The replay run is given no frame count; it must stop by itself at the frame recorded in the
    // header.
    EXPECT_EQ(replay.dump["frame"], header["frames"]);
    EXPECT_EQ(replay.dump["shared"]["Manager"], run.dump["shared"]["Manager"]);
    // The press that saved it is not in it: the replay saves nothing of its own.
    EXPECT_EQ(label(replay.dump, panel), "");
    EXPECT_FALSE(fs::exists(data / "replays" / "replay-3.json"));
}

INSTANTIATE_TEST_SUITE_P(ResultPanels, SaveReplayButton, testing::Values("Victory panel", "Game over panel"),
                         [](const auto& info) {
                             // Test names may not contain spaces, so the part before the first one
                             // is used: "Victory" and "Game".
                             return std::string(info.param).substr(0, std::string(info.param).find(' '));
                         });

TEST(SaveReplayButtonWithoutDataFolder, TellsThePlayerItCouldNotSave) {
    test::ScratchFolder folder;
    fs::path scenario = folder / "save.json";
    std::ofstream(scenario) << endAndSave("Victory panel");
    // Without --data-dir the same presses have nowhere to write, yet the game must still exit
    // normally.
    test::GameRun run = test::runGame(
        {"--headless", "--scene", "Battle", "--frames", "400", "--input", scenario.string()}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(label(run.dump, "Victory panel"), "Could not save the replay: this run keeps no data folder");
}
