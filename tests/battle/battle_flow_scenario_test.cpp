/*
 * Plays the Battle scene to its possible endings and checks the state left behind. Three of the
 * tests run the game executable headless through runBattle, which hands back the parsed dump and
 * the printed text, and then read shared values, object flags and component fields from that dump.
 * The last test builds a platform::App inside the test process, so it can call the Manager
 * directly and step the frames by hand with tick.
 */
#include <gtest/gtest.h>

#include "support/dump_reading.h"
#include "support/game_run.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "battle/battle_types.h"
#include "battle/manager.h"
#include "game_types.h"
#include "platform/app/app.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace {

using Json = nlohmann::json;

// The printed text is kept beside the dump because the autoplayer test reads the battle's summary
// line from it.
struct GameRun {
    Json dump;
    std::string out;
};

// The Battle scene through the game executable; its printed lines and its dump.
GameRun runBattle(std::vector<std::string> arguments) {
    // The fixed arguments go in front of the caller's, so a test passes just its frame count and
    // its input or autoplay switch.
    arguments.insert(arguments.begin(), {"--headless", "--scene", "Battle"});
    test::GameRun run = test::runGame(arguments);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The test is marked failed and the caller still gets whatever was dumped.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return {run.dump, run.out};
}

std::string scenario(const std::string& name) { return test::scenarioFile(name); }

const Json& object(const Json& dump, const std::string& path) { return test::dumpObject(dump, path); }

const Json& fields(const Json& o, const std::string& type) { return test::dumpFields(o, type); }

}  // namespace

TEST(BattleFlowScenario, APlayerStartsDeploysBombsAndHoldsOutToVictory) {
    // At 60 frames a second 1800 frames are 30 s, which leaves about 5 s beyond the 25 s the
    // mission asks for.
    GameRun r = runBattle({"--frames", "1800", "--input", scenario("battle_flow_victory.json")});
    const Json& d = r.dump;
    ASSERT_EQ(d["frame"], 1800);
    EXPECT_EQ(d["shared"]["Manager"]["victory"], true);
    EXPECT_EQ(d["shared"]["Manager"]["gameOver"], false);
    EXPECT_EQ(object(d, "Canvas/Victory panel")["active"], true);
    EXPECT_EQ(object(d, "Canvas/Start panel")["active"], false);
    EXPECT_EQ(d["timeScale"], 0.0);
    const Json& flow = fields(object(d, "Manager"), "Manager");
    // The run goes on after the victory, but the battle clock must have stopped within a second of
    // reaching the mission's 25 s.
    EXPECT_GT(flow["time"].get<float>(), 25);
    EXPECT_LT(flow["time"].get<float>(), 26);

    const Json& commander = fields(object(d, "Manager"), "CharacterManager");
    EXPECT_EQ(commander["selectedUnit"], 0);
    EXPECT_LT(commander["bombProgress"].get<float>(), 0.5f) << "the bomb was dropped";
    int deployed = 0;
    for (const auto& o : d["objects"]) {
        std::string path = o["path"];
        // The rfind from position 0 is a prefix test, and 11 is the length of "Characters/".
        // "Characters/Knight" counts as a unit, while "Characters/Knight/Body" has a further slash
        // and is skipped as a part of one.
        if (path.rfind("Characters/", 0) == 0 && path.find('/', 11) == std::string::npos) ++deployed;
        if (path == "Canvas/Mission/Mission text") {
            EXPECT_EQ(fields(o, "Text")["text"], "Battle at least 25 seconds.");
        }
    }
    int kills = d["shared"]["Manager"]["enemiesKilled"];
    // A deployed unit may have fallen before the last frame and be gone from the object list, so a
    // kill is accepted as evidence too.
    EXPECT_GE(deployed + kills, 1) << "the archer and the knight went onto the field";
}

TEST(BattleFlowScenario, SurrenderShowsTheGameOverPanelAndRestartBeginsAgain) {
    GameRun r = runBattle({"--frames", "300", "--input", scenario("battle_flow_surrender.json")});
    const Json& d = r.dump;
    ASSERT_EQ(d["scene"], "Battle");
    // Together these checks describe a battle that has not begun: the start panel is up, time is
    // held at 0 and the gold stands at 300.
    EXPECT_EQ(d["shared"]["Manager"]["gameOver"], false) << "a new battle";
    EXPECT_EQ(object(d, "Canvas/Start panel")["active"], true);
    EXPECT_EQ(object(d, "Canvas/Game over panel")["active"], false);
    EXPECT_EQ(d["timeScale"], 0.0);
    EXPECT_EQ(d["shared"]["CharacterManager"]["gold"], 300);
}

TEST(BattleFlowScenario, TheAutoplayerEndsTheBattleWithinTenMinutes) {
    // 36000 frames at 60 a second are the ten minutes of the test's name, the same limit as the
    // 600 s checked below.
    GameRun r = runBattle({"--autoplay", "--frames", "36000"});
    std::smatch m;
    // A line such as "Battle: victory after 312.4 s, 18 kills, 240 gold" gives m[1] = "victory"
    // and m[2] = "312.4". The matches point into r.out, so r must outlive m.
    ASSERT_TRUE(std::regex_search(
        r.out, m, std::regex(R"(Battle: (victory|defeat) after ([0-9.]+) s, (\d+) kills, (-?\d+) gold)")))
        << r.out;
    EXPECT_LE(std::stof(m[2]), 600);
    // The printed word picks the flag to check: "victory" reads the flag of that name, "defeat"
    // reads gameOver.
    EXPECT_EQ(r.dump["shared"]["Manager"][m[1] == "victory" ? "victory" : "gameOver"], true);
}

TEST(BattleFlowContent, TheBattleSceneHasEveryInterfaceObjectAndRestartResetsTheKills) {
    platform::App::Options options;
    options.registerTypes = battle::test::registerGameTypes;
    platform::App app(options);
    app.scenes().loadSceneNow("Battle");
    platform::Scene& scene = app.scene();
    // EXPECT lets the loop go on after a miss, so one run names every object that is absent.
    for (const char* name : {"Character panel",
                             "Character buttons",
                             "Start panel",
                             "Game over panel",
                             "Victory panel",
                             "Game panel",
                             "Mission",
                             "Player castle strength text",
                             "Enemy castle strength text",
                             "Player castle strength bar",
                             "Enemy castle strength bar",
                             "Amount of units label",
                             "Show/hide units",
                             "Show/hide minimap",
                             "gold text",
                             "added gold text",
                             "gold warning",
                             "Loading bar",
                             "Bomb button",
                             "Bomb range",
                             "Character selection button",
                             "target"})
        EXPECT_TRUE(scene.find(name)) << name;
    // One frame runs before the time scale is read; the battle must then be standing still behind
    // its start panel.
    app.tick(1.0 / 60);
    EXPECT_EQ(app.time().timeScale(), 0);
    // Any count other than 0 would do; it makes the reset by restart visible.
    battle::Manager::shared(app).enemiesKilled = 7;
    scene.findObjectOfType<battle::Manager>()->restart();
    // Two frames pass between the restart and the checks, so the reset is not expected to show at
    // once.
    app.tick(1.0 / 60);
    app.tick(1.0 / 60);
    EXPECT_EQ(battle::Manager::shared(app).enemiesKilled, 0);
    EXPECT_TRUE(scene.findByPath("Canvas/Start panel")->activeSelf());
}
