/*
 * Writes a small scene and a walker template to disk as JSON, loads them through a real App and
 * checks that navigation and physics work on the result. The fixture must write the content before
 * a test body builds its App, because options() points contentDir at that directory. The test then
 * moves from the mesh to a path length, an agent's walk and a ray cast.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

using namespace platform;

namespace {

// A field with a walkable ground, a wall carved out of it and a walker template, as content.
class NavSceneLoad : public ::testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() / "ramparts-nav-scene-load";

    void SetUp() override {
        // The directory name is the same on each run, so leftovers of a run that never reached
        // TearDown are cleared first.
        std::filesystem::remove_all(root);
        for (const char* dir : {"scenes", "templates", "animators", "sounds"})
            std::filesystem::create_directories(root / dir);
        std::ofstream(root / "scenes" / "Field.json") << R"({ "objects": [
            { "name": "Ground", "tag": "Battle ground", "scale": [60, 1, 60],
              "components": [ { "type": "PlaneCollider" }, { "type": "NavMeshSurface", "fields": { "agentRadius": 0.45 } } ] },
            { "name": "Wall", "position": [0, 0, 10],
              "components": [ { "type": "BoxCollider", "fields": { "center": [0, 2, 0], "size": [8, 4, 1.5] } },
                              { "type": "NavMeshObstacle" } ] } ] })";
        std::ofstream(root / "templates" / "Walker.json") << R"({ "name": "Walker",
            "components": [ { "type": "NavMeshAgent", "fields": { "speed": 3.5, "stoppingDistance": 1.5 } },
                            { "type": "CapsuleCollider", "fields": { "center": [0, 1, 0], "radius": 0.45 } } ] })";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    App::Options options() const {
        App::Options o;
        o.contentDir = root;
        return o;
    }
};

}  // namespace

TEST_F(NavSceneLoad, MeshIsBuiltWhenTheSceneLoadsAndInstancesStartWhereCreated) {
    App app(options());
    app.tick(1.0 / 60);
    app.scenes().loadSceneNow("Field");
    ASSERT_TRUE(app.navigation().hasMesh());
    EXPECT_TRUE(app.log().contains("Navigation mesh:"));

    // The wall is carved: the way to its far side goes around it.
    auto around = app.navigation().pathLength({0, 0, 8}, {0, 0, 12});
    // The straight line is 4 long. The wall spans x -4 to 4 and z 9.25 to 10.75, so even hugging
    // its corners costs about 4.19 + 1.5 + 4.19 = 9.9.
    ASSERT_TRUE(around);
    EXPECT_GT(*around, 8);

    GameObject& walker = app.scene().instantiate(app.content().findTemplate("Walker"), {5, 0, -3}, {});
    auto* agent = walker.getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    // The target is the wall's own centre, inside the carved part, so the agent has to settle for
    // a place near it.
    agent->setDestination(app.scene().find("Wall")->transform().position());
    app.tick(1.0 / 60);
    // One frame at speed 3.5 covers at most about 0.06, so a tolerance of 0.1 still shows a walker
    // that was moved away from its creation point.
    EXPECT_NEAR(walker.transform().position().x, 5, 0.1f);
    EXPECT_NEAR(walker.transform().position().z, -3, 0.1f);
    // The wall is about 13.9 away and 8 s at 3.5 covers up to 28, which leaves time to come to
    // rest.
    for (int i = 0; i < 60 * 8; ++i) app.tick(1.0 / 60);
    // At rest by the wall, where the unit logic would attack it.
    EXPECT_EQ(agent->velocity(), Vector3::zero());
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 10}), 3);

    // Ray casts from above find the ground of the loaded scene.
    auto hit = app.physics().raycast({20, 50, 20}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->tag(), "Battle ground");
}
