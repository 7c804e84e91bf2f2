/*
 * Replays one scripted battle and checks it at chosen frames. runUntil starts the executable
 * afresh for each checkpoint, so the tests do not depend on one another or on their order. The
 * frame numbers follow the script: surrender asked by 64 and declined by 70, pause by 78, resumed
 * by 86, surrender confirmed by 100, a new battle by 130. Moving an event in the scenario file
 * means moving the checkpoints after it.
 */
#include <gtest/gtest.h>

#include "support/dump_reading.h"
#include "support/game_run.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::json;
using test::dumpFields;
using test::dumpObject;

// One scenario through the game executable, dumped after `frames` frames: each checkpoint below is
// the same play cut short at a different frame.
Json runUntil(int frames) {
    test::GameRun run = test::runGame({"--headless", "--scene", "Battle", "--frames", std::to_string(frames),
                                       "--input", test::scenarioFile("battle_loose_ends.json")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // With an empty object in place of null, a lookup such as d["shared"]["Manager"] yields null
    // values, and the comparisons fail as ordinary expectations.
    return run.dump.is_null() ? Json::object() : run.dump;
}

// An entry without an "active" key reads as inactive.
bool active(const Json& d, const std::string& path) { return dumpObject(d, path).value("active", false); }

}  // namespace

TEST(BattleLooseEnds, SurrenderAsksFirstAndNoKeepsTheBattleRunning) {
    Json asked = runUntil(64);
    EXPECT_TRUE(active(asked, "Canvas/Surrender confirmation"));
    EXPECT_EQ(asked["shared"]["Manager"]["gameOver"], false);
    // The battle goes on behind the question: time runs at full speed while the confirmation is
    // open.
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
    // Frames 78 and 86 lie between the declined surrender at 70 and the confirmed one at 100, so
    // there is a running battle to pause.
    Json paused = runUntil(78);
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_TRUE(active(paused, "Canvas/Paused panel"));

    Json resumed = runUntil(86);
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_FALSE(active(resumed, "Canvas/Paused panel"));

    // After the surrender the key finds no running battle to pause or resume.
    Json over = runUntil(108);
    // A time scale of 0 would fit a pause as well as a lost battle; the closed Paused panel tells
    // the two apart.
    EXPECT_EQ(over["timeScale"], 0.0);
    EXPECT_FALSE(active(over, "Canvas/Paused panel"));
}

TEST(BattleLooseEnds, ARestartInSelectionModeShowsSelectionModeOnTheNewButtonAndPointer) {
    Json d = runUntil(130);
    // The mode is kept in the shared values, while the button and the pointer have to be brought
    // in line with it again after the load.
    EXPECT_EQ(d["shared"]["CharacterManager"]["selectionMode"], true) << "the mode outlives the load";
    EXPECT_TRUE(active(d, "Canvas/Start panel")) << "a new battle";
    const Json& image = dumpFields(dumpObject(d, "Canvas/Game panel/Character selection button"), "Image");
    EXPECT_EQ(image["color"], Json::array({1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(d["cursor"]["sprite"], "cursorSelect");
}

TEST(BattleLooseEnds, AnObjectWhoseNameHoldsASlashIsAddressedWithAnEscape) {
    Json d = runUntil(134);
    // The doubled backslash reaches the lookup as \/ and marks the slash as part of the name
    // "Show/hide units", not as a step down to a child.
    const Json& text = dumpObject(d, "Canvas/Game panel/Show\\/hide units/Text");
    EXPECT_EQ(dumpFields(text, "Text")["text"], "found");
}

TEST(BattleLooseEnds, TheSettingsMenuOnTheStartPanelLeavesTheBattleHeldStill) {
    Json open = runUntil(138);
    EXPECT_TRUE(active(open, "Settings menu/Settings menu content"));
    // Closing the menu must not set time going again, because the battle still waits on the start
    // panel.
    Json closed = runUntil(145);
    EXPECT_FALSE(active(closed, "Settings menu/Settings menu content"));
    EXPECT_EQ(closed["timeScale"], 0.0);
    EXPECT_TRUE(active(closed, "Canvas/Start panel"));
}
