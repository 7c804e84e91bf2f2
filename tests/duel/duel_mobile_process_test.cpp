// Two headless copies of the game in the touch layout of the duel against a real room server, each
// playing the touch scenario: deploy, select with a box, order the selection to move, then move the
// camera, all with one finger.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "duel_process_scenario.h"
#include "duel_room_server.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "support/dump_reading.h"
#include "support/game_process.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

namespace {

using nlohmann::json;
using platform::Quaternion;
using platform::Vector3;

// The touch scenario behind the menu's name panel and battle button.
json playerScenario(const std::string& name, int battleFrame) {
    json events = duel::test::nameEvents(name);
    events.push_back({{"frame", battleFrame}, {"click", "Canvas/Main panel/Battle button"}});
    std::ifstream file(test::scenarioFile("duel_mobile_touches.json"));
    json touches = json::parse(file);
    for (const json& e : touches["events"]) events.push_back(e);
    return {{"events", events}};
}

Vector3 vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }
Quaternion quat(const json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
}

using duel::test::logged;

std::vector<const json*> withComponent(const json& dump, const std::string& type) {
    std::vector<const json*> out;
    for (const json& o : dump["objects"])
        for (const json& c : o["components"])
            if (c["type"] == type) out.push_back(&o);
    return out;
}

// What one player's run ended with.
struct Seen {
    json dump;
    bool master = false;
    float side = 0;  // the sign of the own castle's x
    Vector3 marker;
};

// Both castles carry the same name; only the own one's camera rig is active.
const json* ownCameraRig(const json& dump) {
    for (const json& o : dump["objects"])
        if (o["name"] == "Camera rig" && o["activeInHierarchy"] == true) return &o;
    return nullptr;
}

Seen read(const test::GameRun& run, bool master) {
    Seen s{run.dump, master};
    if (const json* rig = ownCameraRig(s.dump)) s.side = vec((*rig)["position"]).x < 0 ? -1.0f : 1.0f;
    s.marker = vec(test::dumpObject(s.dump, "Box select target")["position"]);
    return s;
}

TEST(DuelMobileProcesses, TouchesAloneDeploySelectOrderAndMoveTheCameraOnBothDevices) {
    // Each copy follows its own scenario at its own pace; when one quits, the other is sent back to
    // the menu. On a loaded machine (a full parallel test run) the slower copy can still be at its
    // touches then, so this runs on demand; the two-device tests hold the same rules in one process.
    if (!std::getenv("RAMPARTS_LONG_TESTS")) GTEST_SKIP() << "set RAMPARTS_LONG_TESTS=1 to run";
    duel::test::DuelRoomServer room(false, 0);
    ASSERT_TRUE(room.problem.empty()) << room.problem;
    test::ScratchFolder annFolder, bobFolder;
    auto start = [&](const std::string& name, int battleFrame, const test::ScratchFolder& folder) {
        auto file = folder / "scenario.json";
        std::ofstream(file) << playerScenario(name, battleFrame).dump(2);
        return std::make_unique<test::GameProcess>(
            std::vector<std::string>{"--headless", "--scene", "Duel Menu", "--server", room.address(),
                                     "--input", file.string(), "--frames", "36000"},
            folder);
    };
    auto annProcess = start("ann", 5, annFolder);
    auto bobProcess = start("bob", 60, bobFolder);
    test::GameRun annRun = annProcess->finish();
    test::GameRun bobRun = bobProcess->finish();
    ASSERT_EQ(annRun.exitCode, 0) << annRun.errors;
    ASSERT_EQ(bobRun.exitCode, 0) << bobRun.errors;
    // Both copies run at the wall clock's pace, which even a busy machine keeps, so that neither
    // finishes its touches and quits (sending the other back to the menu) while the other is still
    // at them. The frame cap is only a bound: the scenario quits when done.
    for (const test::GameRun* run : {&annRun, &bobRun})
        ASSERT_EQ(run->dump["scene"], "Duel Game Mobile") << run->dump["log"].dump(1);
    bool annMaster = logged(annRun.dump, "Second player entered (bob)");
    ASSERT_NE(annMaster, logged(bobRun.dump, "Second player entered (ann)")) << "exactly one master client";
    Seen ann = read(annRun, annMaster), bob = read(bobRun, !annMaster);
    const Seen& master = ann.master ? ann : bob;
    const Seen& client = ann.master ? bob : ann;

    for (const Seen* s : {&ann, &bob}) {
        SCOPED_TRACE(s == &ann ? "ann" : "bob");
        const json& d = s->dump;
        ASSERT_EQ(d["scene"], "Duel Game Mobile");
        ASSERT_NE(s->side, 0) << "the own castle\n" << d["log"].dump(1);
        EXPECT_EQ(d["shared"]["MobileMultiplayer"]["deployMode"], false);
        EXPECT_EQ(d["shared"]["MobileMultiplayer"]["selectionModeMove"], false);
        EXPECT_EQ(d["shared"]["MobileMultiplayer"]["camEnabled"], true);
        // The order went to the own half, back towards the own castle, where the tap was.
        EXPECT_NEAR(s->marker.x, s->side * 35, 1.5f);
        EXPECT_EQ(test::dumpObject(d, "Box select target")["active"], false) << "hidden with selection mode";
        // Half a second on the right arrow moved the camera along its own right axis.
        const json* rig = ownCameraRig(d);
        ASSERT_NE(rig, nullptr);
        float speed = d["shared"]["CamController"]["movespeed"].get<float>();
        ASSERT_GT(speed, 0);
        // The rig stands 40 behind its castle, at 60 from the middle, and 45 up.
        Vector3 start{s->side * 100, 45, 0};
        Vector3 moved = quat((*rig)["rotation"]).inverse() * (vec((*rig)["position"]) - start);
        EXPECT_NEAR(moved.x, speed * 0.5f, speed * 0.05f);
        EXPECT_NEAR(moved.y, 0, 0.05f);
    }
    // Each player's unit, and only that one, was ordered to its own player's marker.
    int ordered = 0;
    for (const json* unit : withComponent(master.dump, "Unit")) {
        Vector3 at = vec((*unit)["position"]);
        Vector3 order = vec(test::dumpFields(*unit, "Unit")["clickedPosition"]);
        const Seen& owner = at.x * master.side > 0 ? master : client;
        SCOPED_TRACE((*unit)["path"].dump());
        EXPECT_EQ(test::dumpFields(*unit, "Unit")["selected"], false) << "cleared with selection mode";
        if (order.sqrMagnitude() < 1e-10f) continue;
        ++ordered;
        EXPECT_LT(Vector3::distance(order, owner.marker), 0.1f);
    }
    EXPECT_EQ(ordered, 2) << "one unit of each player";
    for (const json* unit : withComponent(client.dump, "Unit"))
        EXPECT_EQ(test::dumpFields(*unit, "Unit")["selected"], false) << (*unit)["path"];
}

}  // namespace
