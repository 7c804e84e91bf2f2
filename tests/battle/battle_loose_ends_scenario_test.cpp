#include <gtest/gtest.h>

#include "dump_reading.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::json;
using battle::test::dumpFields;
using battle::test::dumpObject;

// One scenario through the game executable, dumped after `frames` frames: each checkpoint below is
// the same play cut short at a different frame.
Json runUntil(int frames) {
    auto dir = std::filesystem::temp_directory_path() /
               ("ramparts-loose-ends-" + std::to_string(frames) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    auto dump = dir / "dump.json";
    std::string command = std::string(RAMPARTS_EXECUTABLE) + " --headless --scene Battle --frames " +
                          std::to_string(frames) + " --input " + RAMPARTS_TEST_DATA_DIR +
                          "/scenarios/battle_loose_ends.json --dump " + dump.string() + " >" +
                          (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Json d = std::filesystem::exists(dump) ? Json::parse(std::ifstream(dump)) : Json::object();
    std::filesystem::remove_all(dir);
    return d;
}

bool active(const Json& d, const std::string& path) { return dumpObject(d, path).value("active", false); }

}  // namespace

TEST(BattleLooseEnds, SurrenderAsksFirstAndNoKeepsTheBattleRunning) {
    Json asked = runUntil(64);
    EXPECT_TRUE(active(asked, "Canvas/Surrender confirmation"));
    EXPECT_EQ(asked["shared"]["Manager"]["gameOver"], false);
    EXPECT_EQ(asked["timeScale"], 1.0);

    Json declined = runUntil(70);
    EXPECT_FALSE(active(declined, "Canvas/Surrender confirmation"));
    EXPECT_EQ(declined["shared"]["Manager"]["gameOver"], false);
    EXPECT_EQ(declined["timeScale"], 1.0);

    Json confirmed = runUntil(100);
    EXPECT_EQ(confirmed["shared"]["Manager"]["gameOver"], true);
    EXPECT_TRUE(active(confirmed, "Canvas/Game over panel"));
    EXPECT_FALSE(active(confirmed, "Canvas/Surrender confirmation"));
}

TEST(BattleLooseEnds, ThePauseKeyHoldsTheRunningBattleAndItsButtonResumesIt) {
    Json paused = runUntil(78);
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_TRUE(active(paused, "Canvas/Paused panel"));

    Json resumed = runUntil(86);
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_FALSE(active(resumed, "Canvas/Paused panel"));

    // After the surrender the key finds no running battle to pause or resume.
    Json over = runUntil(108);
    EXPECT_EQ(over["timeScale"], 0.0);
    EXPECT_FALSE(active(over, "Canvas/Paused panel"));
}

TEST(BattleLooseEnds, ARestartInSelectionModeShowsSelectionModeOnTheNewButtonAndPointer) {
    Json d = runUntil(130);
    EXPECT_EQ(d["shared"]["CharacterManager"]["selectionMode"], true) << "the mode outlives the load";
    EXPECT_TRUE(active(d, "Canvas/Start panel")) << "a new battle";
    const Json& image = dumpFields(dumpObject(d, "Canvas/Game panel/Character selection button"), "Image");
    EXPECT_EQ(image["color"], Json::array({1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(d["cursor"]["sprite"], "cursorSelect");
}

TEST(BattleLooseEnds, AnObjectWhoseNameHoldsASlashIsAddressedWithAnEscape) {
    Json d = runUntil(134);
    const Json& text = dumpObject(d, "Canvas/Game panel/Show\\/hide units/Text");
    EXPECT_EQ(dumpFields(text, "Text")["text"], "found");
}

TEST(BattleLooseEnds, TheSettingsMenuOnTheStartPanelLeavesTheBattleHeldStill) {
    Json open = runUntil(138);
    EXPECT_TRUE(active(open, "Settings menu/Settings menu content"));
    Json closed = runUntil(145);
    EXPECT_FALSE(active(closed, "Settings menu/Settings menu content"));
    EXPECT_EQ(closed["timeScale"], 0.0);
    EXPECT_TRUE(active(closed, "Canvas/Start panel"));
}
