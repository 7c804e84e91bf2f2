/*
 * Lets whole battles run through the game executable and judges the fighting by its results:
 * castle lives, kills, gold and the objects left in the scene. runBattle returns the dump, and
 * castle and count walk its object list to add up one side's strength or to count matching
 * objects. Most expectations are bounds, not exact numbers, so they leave room for the course of a
 * fight to vary.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/dump_reading.h"
#include "support/game_run.h"

namespace {

using Json = nlohmann::json;

// A minute of the Battle scene through the game executable, read back from its dump.
Json runBattle(const std::vector<std::string>& arguments, int frames = 3600) {
    std::vector<std::string> all{"--headless", "--scene", "Battle", "--frames", std::to_string(frames)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    test::GameRun run = test::runGame(all);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // If there is no dump, the frame number reads as null and the ASSERT at the top of each test
    // ends it there.
    return run.dump.is_null() ? Json::object() : run.dump;
}

// The result is null for an object without that component; castle uses this to skip such objects.
const Json* component(const Json& object, const std::string& type) {
    return test::findDumpFields(object, type);
}

struct Side {
    int parts = 0;
    float lives = 0;
};

// Adds up the parts still in the dump. A part that is gone adds nothing, so losing one lowers the
// total as damage does.
Side castle(const Json& dump, const std::string& tag) {
    Side s;
    for (const auto& o : dump["objects"])
        if (o["tag"] == tag)
            if (const Json* c = component(o, "Castle")) {
                ++s.parts;
                s.lives += (*c)["lives"].get<float>();
            }
    return s;
}

// Matches value anywhere in the string, so "Enemies/Knight" and "Enemies/Knight/Body" count as two
// for "Enemies/". The key must hold a string in each object.
int count(const Json& dump, const std::string& key, const std::string& value) {
    int n = 0;
    for (const auto& o : dump["objects"])
        if (o[key].get<std::string>().find(value) != std::string::npos) ++n;
    return n;
}

// The scene's castles at load: twelve parts a side.
constexpr float castleAtStart = 6600;

}  // namespace

TEST(BattleScenario, EnemyWavesMarchOnThePlayersCastleAndWearItDown) {
    Json d = runBattle({"--input", test::scenarioFile("battle_flow_start.json")});
    ASSERT_EQ(d["frame"], 3600);
    EXPECT_GT(count(d, "path", "Enemies/"), 5);
    Side player = castle(d, "Player Castle");
    // The player's castle has to be below 6600 - 500 = 6100 after the minute.
    EXPECT_LT(player.lives, castleAtStart - 500);
    EXPECT_GE(count(d, "name", "fracture"), 1) << "a part has fallen";
    // An exact match: this battle must leave the enemy castle without a scratch.
    EXPECT_EQ(castle(d, "Enemy Castle").lives, castleAtStart);
}

TEST(BattleScenario, DeployedKnightsMeetTheWavesAndFight) {
    Json d = runBattle({"--input", test::scenarioFile("battle_knights.json")});
    ASSERT_EQ(d["frame"], 3600);
    const Json& shared = d["shared"];
    ASSERT_TRUE(shared.contains("Manager"));
    int kills = shared["Manager"]["enemiesKilled"];
    EXPECT_GE(kills, 3);
    EXPECT_GT(shared["CharacterManager"]["gold"].get<int>(), 0);
    EXPECT_GT(count(d, "tag", "Knight"), 0);
    // The limit is 2 x 6600 = 13200 for both castles together, so damage to either side meets it.
    EXPECT_LT(castle(d, "Enemy Castle").lives + castle(d, "Player Castle").lives, 2 * castleAtStart);
}

TEST(BattleScenario, DeathsLeaveBodiesAndPayRewards) {
    // 600 frames are ten seconds, against the minute the other tests play.
    Json d = runBattle({"--input", test::scenarioFile("battle_bodies.json")}, 600);
    ASSERT_EQ(d["frame"], 600);
    EXPECT_GE(d["shared"]["Manager"]["enemiesKilled"].get<int>(), 1);
    EXPECT_GE(count(d, "name", "ragdoll"), 1) << "the fallen enemy knight leaves a body";
}
