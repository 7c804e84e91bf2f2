// Two headless copies of the game against a real room server, each driven by its own scenario:
// names, matchmaking, the waiting room, the game scene, "StartGame", the master client's castle
// brought down by its scenario, and the result read back from both dumps.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "duel_process_scenario.h"
#include "duel_room_server.h"
#include "support/dump_reading.h"
#include "support/game_process.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// A player's scenario: the name typed into the name panel, the battle button pressed at
// `battleFrame`, then the master client's castle falls and both quit on the result.
json playerScenario(const std::string& name, int battleFrame) {
    json events = duel::test::nameEvents(name);
    events.push_back({{"frame", battleFrame}, {"click", "Canvas/Main panel/Battle button"}});
    duel::test::addMasterCastleFallAndQuit(events);
    return {{"events", events}};
}

using duel::test::logged;
using duel::test::logOf;
using duel::test::textAt;

struct Player {
    std::string name;
    int battleFrame;
};

struct Case {
    const char* what;
    Player ann, bob;
    // Both games reach the server through the fault proxy.
    bool badLink;
    double speed;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class DuelProcesses : public ::testing::TestWithParam<Case> {};

TEST_P(DuelProcesses, MeetPlayAndSeeTheResultOnTheRightSides) {
    const Case& c = GetParam();
    duel::test::DuelRoomServer room(c.badLink, 7);
    ASSERT_TRUE(room.problem.empty()) << room.problem;
    const std::string& address = room.address();

    test::ScratchFolder annFolder, bobFolder;
    auto start = [&](const Player& p, const test::ScratchFolder& folder) {
        auto file = folder / "scenario.json";
        std::ofstream(file) << playerScenario(p.name, p.battleFrame).dump(2);
        return std::make_unique<test::GameProcess>(
            std::vector<std::string>{"--headless", "--scene", "Duel Menu", "--server", address, "--input",
                                     file.string(), "--speed", std::to_string(c.speed), "--frames", "6000"},
            folder);
    };
    auto annProcess = start(c.ann, annFolder);
    auto bobProcess = start(c.bob, bobFolder);
    test::GameRun ann = annProcess->finish();
    test::GameRun bob = bobProcess->finish();

    SCOPED_TRACE("ann's log:\n" + logOf(ann) + "bob's log:\n" + logOf(bob));
    ASSERT_EQ(ann.exitCode, 0) << ann.errors;
    ASSERT_EQ(bob.exitCode, 0) << bob.errors;
    ASSERT_TRUE(ann.dump.is_object() && bob.dump.is_object());
    // Who became master client is the race's to decide when both press at once; the master client's
    // castle fell, so it lost.
    bool annMaster = logged(ann.dump, "Second player entered (bob)");
    bool bobMaster = logged(bob.dump, "Second player entered (ann)");
    ASSERT_NE(annMaster, bobMaster) << "exactly one master client";
    for (const test::GameRun* run : {&ann, &bob}) {
        bool master = run == &ann ? annMaster : bobMaster;
        SCOPED_TRACE(run == &ann ? "ann" : "bob");
        // Still on the result after both left the room, with the quit event of the scenario.
        EXPECT_EQ(run->dump["scene"], "Duel Game");
        EXPECT_TRUE(
            test::dumpObject(run->dump, "Canvas/Battle result panel").value("activeInHierarchy", false));
        EXPECT_EQ(textAt(run->dump, "Canvas/Battle result panel/Title"), master ? "DEFEAT" : "VICTORY");
        EXPECT_FALSE(logged(run->dump, "OnPlayerLeftRoom()")) << "the result came before anyone left";
    }
    EXPECT_EQ(textAt(ann.dump, "Canvas/Start banner/Local player name"), "ann");
    EXPECT_EQ(textAt(ann.dump, "Canvas/Start banner/Enemy player name"), "bob");
    EXPECT_EQ(textAt(bob.dump, "Canvas/Start banner/Enemy player name"), "ann");
    // The client shows the duration the master client announced.
    EXPECT_EQ(textAt(ann.dump, "Canvas/Battle result panel/Duration"),
              textAt(bob.dump, "Canvas/Battle result panel/Duration"));
}

TEST(DuelEntry, TheSinglePlayerMenuHasAButtonIntoTheDuel) {
    test::ScratchFolder folder;
    auto file = folder / "scenario.json";
    std::ofstream(file)
        << R"({ "events": [ { "frame": 2, "click": "Canvas/Menu panel/Online duel button" } ] })";
    test::GameRun run =
        test::runGame({"--headless", "--scene", "Menu", "--frames", "6", "--input", file.string()}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.dump["scene"], "Duel Menu");
}

INSTANTIATE_TEST_SUITE_P(
    Flows, DuelProcesses,
    ::testing::Values(Case{"OneAfterTheOther", {"ann", 5}, {"bob", 60}, false, 4},
                      Case{"BothPressBattleInTheSameFrame", {"ann", 5}, {"bob", 5}, false, 4},
                      Case{"ThroughALossySlowLink", {"ann", 5}, {"bob", 60}, true, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
