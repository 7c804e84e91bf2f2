/*
 * Plays the Battle Mobile scene with scripted touches and checks modes, units, camera and shop in
 * the dump. play prepares a data folder, writes any stored preferences into it, runs the game
 * there and returns the dump with the exit status. The first three tests cut one touch script
 * short at different frames, so a later frame includes what the earlier ones did; the shop test
 * has its own script and starting preferences. Positions and rotations are turned into platform
 * types so that distances and directions can be compared.
 */
#include <gtest/gtest.h>

#include "support/dump_reading.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/prefs/preference_store.h"

using namespace platform;

namespace {

using Json = nlohmann::json;

// The Battle Mobile scene played for `frames` through the game executable, read back from its dump.
// `stored` is the preference store the player starts with.
struct Played {
    Json dump;
    // Kept so that a test can stop with ASSERT before it reads the dump; play itself can merely
    // record the failure.
    int status = 0;
};

Played play(long frames, const std::string& scenarioName = "battle_mobile_touches.json",
            const std::map<std::string, PreferenceStore::Value>& stored = {}) {
    // A folder for this call alone: preferences written by one run do not reach the next, and an
    // empty `stored` gives a first start.
    test::ScratchFolder dir;
    auto data = dir / "data";
    std::filesystem::create_directories(data);
    // The store and its log go out of scope at the end of this block, before the game is started
    // on the same data folder.
    if (!stored.empty()) {
        Log log;
        PreferenceStore store(preferenceFile(data), log);
        for (const auto& [key, value] : stored) {
            // The type held by the value picks the setter: 100 goes in as an int, 30.0f as a
            // float.
            if (auto* i = std::get_if<int>(&value)) store.setInt(key, *i);
            if (auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        }
    }
    test::GameRun run =
        test::runGame({"--headless", "--scene", "Battle Mobile", "--frames", std::to_string(frames),
                       "--input", test::scenarioFile(scenarioName), "--data-dir", data.string()},
                      dir);
    Played p;
    p.status = run.exitCode;
    EXPECT_EQ(p.status, 0) << run.errors;
    p.dump = run.dump;
    return p;
}

const Json& object(const Json& dump, const std::string& path) { return test::dumpObject(dump, path); }

const Json& fields(const Json& o, const std::string& type) { return test::dumpFields(o, type); }

// The pointers lead into the caller's dump, which must outlive them. The path test leaves out
// objects tagged Knight that are not under Characters.
std::vector<const Json*> knights(const Json& dump) {
    std::vector<const Json*> out;
    for (const auto& o : dump["objects"])
        if (o["tag"] == "Knight" && o["path"].get<std::string>().starts_with("Characters/"))
            out.push_back(&o);
    return out;
}

Vector3 vec(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }
// The four numbers are handed on in the order of the dump, so the dump and the constructor must
// agree on it.
Quaternion quat(const Json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
}

}  // namespace

TEST(BattleMobileScenario, DeployModeDeploysWhereTheFingerTapsAndSelectionModeEndsIt) {
    Played p = play(45);
    ASSERT_EQ(p.status, 0);
    const Json& d = p.dump;
    EXPECT_EQ(d["shared"]["Mobile"]["deployMode"], true);
    EXPECT_EQ(d["shared"]["Mobile"]["camEnabled"], false);
    // Fatal, because the next line indexes the first knight.
    ASSERT_EQ(knights(d).size(), 2u);
    // A knight need not stand exactly on the tapped point; 1.5 units of slack are allowed.
    EXPECT_LT(Vector3::distance(vec((*knights(d)[0])["position"]), {-4, 0, -30}), 1.5f);
    EXPECT_EQ(object(d, "Canvas/Game panel/Show\\/hide units")["active"], false)
        << "hidden with drag input on";
    EXPECT_EQ(object(d, "Canvas/Unit shop/Units button")["active"], false) << "the battle has started";
    EXPECT_EQ(object(d, "Canvas/Buttons")["active"], true);
    for (const char* button : {"0", "1"})
        EXPECT_FALSE(
            object(d, std::string("Canvas/Game panel/Character panel/Character buttons/") + button).empty())
            << "the free troop " << button << " has a unit button on a first start";

    // The same script ten frames further on: turning selection mode on must have ended deploy
    // mode.
    Played q = play(55);
    EXPECT_EQ(q.dump["shared"]["Mobile"]["deployMode"], false);
    EXPECT_EQ(q.dump["shared"]["CharacterManager"]["selectionMode"], true);
    EXPECT_EQ(object(q.dump, "Canvas/Buttons/Switch selection mode button")["active"], true);
}

TEST(BattleMobileScenario, AFingerBoxSelectsTheKnightsAndATapInMoveModeOrdersThem) {
    Played p = play(95);
    ASSERT_EQ(p.status, 0);
    const Json& d = p.dump;
    ASSERT_EQ(knights(d).size(), 2u);
    for (const Json* k : knights(d)) EXPECT_EQ(fields(*k, "Character")["selected"], true) << (*k)["path"];
    EXPECT_EQ(d["shared"]["Mobile"]["selectionModeMove"], true);
    // The point recorded for the order, again with 1.5 units of slack around the expected spot on
    // the ground.
    EXPECT_LT(Vector3::distance(vec(d["shared"]["CharacterManager"]["clickedPos"]), {0, 0, -10}), 1.5f);
    EXPECT_EQ(d["shared"]["Mobile"]["deployMode"], false);
    EXPECT_EQ(knights(d).size(), 2u) << "a tap in selection mode deploys nothing";
}

TEST(BattleMobileScenario, OneFingerTurnsTheCameraAButtonMovesItAndTwoFingersPinch) {
    // The baseline for the differences below. Comparing it with a second run works because both
    // replay the same script from the start, so what differs is what happened between frames 119
    // and 260.
    const Json before = play(119).dump;  // the camera has stood still until here
    Played p = play(260);
    ASSERT_EQ(p.status, 0);
    const Json& d = p.dump;
    EXPECT_EQ(d["shared"]["CharacterManager"]["selectionMode"], false);
    EXPECT_EQ(d["shared"]["Mobile"]["camEnabled"], true);
    for (const Json* k : knights(d)) EXPECT_EQ(fields(*k, "Character")["selected"], false);

    const Json& start = object(before, "Main Camera");
    const Json& camera = object(d, "Main Camera");
    // 10 frames of 20 px at sensitivity 5 in a touch layout: 10 x 20 x 5 x 0.02 / 60 degrees to the right.
    float turned = fields(camera, "CamController")["rotationY"].get<float>() -
                   fields(start, "CamController")["rotationY"].get<float>();
    // The product comes to 20 / 60, about 0.33 degrees.
    EXPECT_NEAR(turned, 10 * 20 * 5 * 0.02f / 60, 0.01f);
    // The inverse of the final rotation turns the world movement into the camera's own axes, so x
    // reads as sideways and z as forward whichever way the camera faces.
    Vector3 moved = quat(camera["rotation"]).inverse() * (vec(camera["position"]) - vec(start["position"]));
    EXPECT_NEAR(moved.x, 5, 0.1f) << "0.5 s on the right button at 10 per second";
    EXPECT_NEAR(moved.z, 1, 0.05f) << "fingers spread from 200 to 300 px at zoom speed 10";
    EXPECT_NEAR(moved.y, 0, 0.05f);
}

TEST(BattleMobileScenario, TheShopUnlocksByTouchAndADefeatPaysItsGemsOnce) {
    // A stored camera speed: the settings menu would take an empty store for a first start and clear it.
    Played p = play(720, "battle_mobile_shop.json", {{"gems", 100}, {"camMoveSpeed", 30.0f}});
    ASSERT_EQ(p.status, 0);
    const Json& d = p.dump;
    EXPECT_EQ(d["shared"]["Manager"]["gameOver"], true);
    // 60 for the wizard, then half a gem per second for 10.5 s of battle, cut to whole gems.
    EXPECT_EQ(d["preferences"]["gems"], 45);
    EXPECT_EQ(d["preferences"]["unit2"], 1);
    EXPECT_EQ(object(d, "Canvas/Unit shop/Gem award")["active"], true);
    // The panel shows the award alone: 10.5 x 0.5 = 5.25, cut to 5. The store holds 100 - 60 + 5 =
    // 45; a second payment would have made it 50.
    EXPECT_EQ(fields(object(d, "Canvas/Unit shop/Gem award/Amount"), "Text")["text"], "5");
    EXPECT_EQ(fields(object(d, "Canvas/Unit shop"), "Shop")["assignedGems"], true);
    EXPECT_EQ(object(d, "Canvas/Unit shop/shop panel")["active"], false);
    // Buttons 0 and 1 belong to the free troops; 2 has to be there as well because unit2 was
    // unlocked in this run.
    for (const char* button : {"0", "1", "2"})
        EXPECT_FALSE(
            object(d, std::string("Canvas/Game panel/Character panel/Character buttons/") + button).empty())
            << button;
}
