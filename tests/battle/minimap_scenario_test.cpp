#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "battle/minimap_projection.h"
#include "support/dump_reading.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

using Json = nlohmann::json;
using platform::Vector2;
using platform::Vector3;

namespace {

// At 1280x720 this pixel of the map shows the middle of the lane ten metres on from the halfway line.
const Json pressOnTheMap = Json::parse(R"([
  {"frame": 10, "pointer": [1207, 402]},
  {"frame": 11, "button_down": 0},
  {"frame": 12, "button_up": 0}
])");

// The Battle scene at 720p for 30 frames: started, a knight and an enemy knight spawned, then `more`.
Json play(const Json& more) {
    Json events = Json::parse(R"([
      {"frame": 2, "click": "Canvas/Start panel/Start button"},
      {"frame": 5, "spawn": {"template": "Knight", "position": [-10, 0, -20]}},
      {"frame": 5, "spawn": {"template": "Enemy knight", "position": [8, 0, 30]}}
    ])");
    for (const Json& e : more) events.push_back(e);
    test::ScratchFolder dir;
    std::ofstream(dir / "minimap.json") << Json{{"events", events}}.dump();
    test::GameRun run = test::runGame({"--headless", "--scene", "Battle", "--screen", "1280x720", "--frames",
                                       "30", "--input", (dir / "minimap.json").string()},
                                      dir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.dump;
}

Vector3 vec3(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// Where the camera's forward axis meets the ground, from its dumped placement.
Vector3 lookedAt(const Json& camera) {
    Vector3 p = vec3(camera["position"]);
    const Json& q = camera["rotation"];
    float x = q[0], y = q[1], z = q[2], w = q[3];
    Vector3 forward{2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    return p + forward * (-p.y / forward.y);
}

}  // namespace

// The dump holds the minimap's state: shown, a dot where each unit stands, the camera's outline; a
// press on the map has moved the camera to look at the place under it.
TEST(MinimapScenario, TheDumpShowsTheDotsAndACameraMovedByAPressOnTheMap) {
    Json d = play(pressOnTheMap);
    const Json& map = test::dumpFields(test::dumpObject(d, "Canvas/Game panel/Minimap"), "Minimap");
    ASSERT_TRUE(map.contains("shown")) << "no minimap in the dump";
    EXPECT_TRUE(map["shown"].get<bool>());
    EXPECT_EQ(map["cameraView"].size(), 4u);
    // The scene's map: the 44 x 136 m ground in a plot of 108 x 264 canvas units.
    battle::MinimapProjection projection({-22, -68, 44, 136}, {108, 264});
    for (const auto& [tag, dots] : {std::pair{"Knight", "knightDots"}, {"Enemy", "enemyDots"}}) {
        int units = 0;
        for (const Json& o : d["objects"]) {
            if (o["tag"] != tag) continue;
            ++units;
            Vector2 expected = projection.toMap(vec3(o["position"]));
            bool found = false;
            for (const Json& dot : map[dots])
                found = found || (std::abs(dot[0].get<float>() - expected.x) < 1e-3f &&
                                  std::abs(dot[1].get<float>() - expected.y) < 1e-3f);
            EXPECT_TRUE(found) << tag << " at " << o["path"];
        }
        EXPECT_GE(units, 1) << tag;
        EXPECT_EQ(map[dots].size(), std::size_t(units)) << tag;
    }
    const Json& camera = test::dumpObject(d, "Main Camera");
    Vector3 looked = lookedAt(camera);
    EXPECT_NEAR(looked.x, 0, 1) << camera["position"];
    EXPECT_NEAR(looked.z, 10, 1) << camera["position"];
    EXPECT_NEAR(camera["position"][1].get<float>(), 56, 1e-3f);
}

// Hidden by its button, the map is empty in the dump and a press where it was leaves the camera.
TEST(MinimapScenario, HiddenByItsButtonTheMapIsEmptyAndTakesNoPress) {
    Json events = Json::parse(R"([{"frame": 8, "click": "Canvas/Game panel/Show\\/hide minimap"}])");
    for (const Json& e : pressOnTheMap) events.push_back(e);
    Json d = play(events);
    const Json& map = test::dumpFields(test::dumpObject(d, "Canvas/Game panel/Minimap"), "Minimap");
    ASSERT_TRUE(map.contains("shown"));
    EXPECT_FALSE(map["shown"].get<bool>());
    EXPECT_TRUE(map["knightDots"].empty());
    EXPECT_TRUE(map["enemyDots"].empty());
    EXPECT_TRUE(map["cameraView"].empty());
    EXPECT_FALSE(test::dumpObject(d, "Canvas/Game panel/Minimap/View")["active"].get<bool>());
    EXPECT_NEAR(test::dumpObject(d, "Main Camera")["position"][2].get<float>(), -86, 1e-3f);
}
