/*
 * Checks the game's own templates and its Battle scene for the components, tags, child objects and
 * references that units, castle parts and the field must have. contentOptions registers the game
 * types with a new App for every test, so templates load with their real components. Apart from
 * the fight between a knight and skeletons no test advances time: objects are inspected as they
 * come out of instantiate or the scene load.
 */
#include <gtest/gtest.h>

#include "game_types.h"
#include "battle/battle_types.h"
#include "battle/castle.h"
#include "battle/character.h"
#include "battle/delete_particles.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/slider.h"

using namespace platform;

namespace {

App::Options contentOptions() {
    App::Options o;
    o.registerTypes = battle::test::registerGameTypes;
    return o;
}

}  // namespace

// A unit's tag gives its side and attackCastleTag names the castle of the other one, so all four
// player units, the skeleton included, carry "Knight".
TEST(BattleContent, EveryUnitTemplateHasWhatTheUnitLogicNeeds) {
    struct Case {
        const char* name;
        const char* tag;
        const char* castleTag;
    } cases[] = {{"Knight", "Knight", "Enemy Castle"},       {"Archer", "Knight", "Enemy Castle"},
                 {"Wizard", "Knight", "Enemy Castle"},       {"Skeleton", "Knight", "Enemy Castle"},
                 {"Enemy knight", "Enemy", "Player Castle"}, {"Enemy archer", "Enemy", "Player Castle"},
                 {"Enemy wizard", "Enemy", "Player Castle"}, {"Enemy skeleton", "Enemy", "Player Castle"}};
    App app(contentOptions());
    for (const Case& c : cases) {
        GameObject& unit = app.scene().instantiate(app.content().findTemplate(c.name), {}, {});
        EXPECT_EQ(unit.tag(), c.tag) << c.name;
        auto* logic = unit.getComponent<battle::Character>();
        ASSERT_TRUE(logic) << c.name;
        EXPECT_EQ(logic->attackCastleTag, c.castleTag) << c.name;
        EXPECT_TRUE(unit.getComponent<NavMeshAgent>()) << c.name;
        EXPECT_TRUE(unit.getComponent<AudioSource>()) << c.name;
        EXPECT_TRUE(unit.getComponent<Collider>()) << c.name;
        EXPECT_FALSE(unit.getComponentsInChildren<Animator>(true).empty()) << c.name;
        // The slider is looked up step by step, Health and then Healthbar, and each step asserts
        // because the next one dereferences it.
        Transform* health = unit.transform().find("Health");
        ASSERT_TRUE(health) << c.name;
        Transform* bar = health->find("Healthbar");
        ASSERT_TRUE(bar && bar->gameObject().getComponent<Slider>()) << c.name;
        EXPECT_TRUE(unit.transform().find("selected object")) << c.name;
        EXPECT_TRUE(unit.transform().find("dust")) << c.name;
        EXPECT_TRUE(logic->dieParticles) << c.name;
        // Keyed on the flag rather than on the name: a unit marked as a wizard also needs a
        // skeleton and a spawn effect, while this test lets other units leave both empty.
        if (logic->wizard) {
            EXPECT_TRUE(logic->skeleton) << c.name;
            EXPECT_TRUE(logic->spawnEffect) << c.name;
        }
    }
}

TEST(BattleContent, AKnightBeatsOneSkeletonAndLosesToTwo) {
    for (int skeletons : {1, 2}) {
        App app(contentOptions());
        // The Ref turns empty when the knight is destroyed, which is how the result is read after
        // 1200 ticks, or 20 s.
        Ref<GameObject> knight = app.scene().instantiate(app.content().findTemplate("Knight"), {}, {});
        // The first skeleton stands at x = 1 and the second at −1, so the knight has one on either
        // side.
        for (int i = 0; i < skeletons; ++i)
            app.scene().instantiate(app.content().findTemplate("Enemy skeleton"),
                                    Vector3{i ? -1.0f : 1.0f, 0, 0}, {});
        for (int f = 0; f < 60 * 20; ++f) app.tick(1.0 / 60);
        EXPECT_EQ(bool(knight), skeletons == 1) << skeletons;
        EXPECT_EQ(app.scene().countWithTag("Enemy") > 0, skeletons == 2) << skeletons;
    }
}

TEST(BattleContent, CastlePartsBreakIntoTheirFractures) {
    App app(contentOptions());
    for (const char* name : {"Wall", "Tower", "Castle gate"}) {
        GameObject& part = app.scene().instantiate(app.content().findTemplate(name), {}, {});
        auto* castle = part.getComponent<battle::Castle>();
        ASSERT_TRUE(castle) << name;
        // A part has to start above zero, as the battle flow counts a castle at zero lives as
        // fallen.
        EXPECT_GT(castle->lives, 0) << name;
        EXPECT_GT(castle->size, 0) << name;
        EXPECT_TRUE(castle->fracture) << name;
    }
    for (const char* effect : {"Death effect", "Deploy effect", "Explosion"}) {
        GameObject& o = app.scene().instantiate(app.content().findTemplate(effect), {}, {});
        EXPECT_TRUE(o.getComponent<battle::DeleteParticles>()) << effect;
    }
}

TEST(BattleContent, TheBattleSceneHasBothCastlesSpawnPointsAndTheMarker) {
    App app(contentOptions());
    app.scenes().loadSceneNow("Battle");
    Scene& scene = app.scene();
    EXPECT_TRUE(scene.findWithTag("Battle ground"));
    EXPECT_TRUE(scene.findWithTag("MainCamera"));
    EXPECT_TRUE(scene.find("Manager"));
    EXPECT_TRUE(scene.find("target"));
    EXPECT_GE(scene.countWithTag("Enemy spawn position"), 1u);
    for (const char* side : {"Player Castle", "Enemy Castle"}) {
        auto parts = scene.findAllWithTag(side);
        EXPECT_GE(parts.size(), 3u) << side;
        for (const auto& p : parts) EXPECT_TRUE(p->getComponent<battle::Castle>()) << p->path();
    }
    // The camera looks over the whole field, from one gate to the other.
    Camera* camera = Camera::main(scene);
    ASSERT_TRUE(camera);
    for (const char* castle : {"Player castle/Castle gate", "Enemy castle/Castle gate"}) {
        // Both castles have a child called "Castle gate", so the lookup goes by path.
        Ref<GameObject> gate = scene.findByPath(castle);
        ASSERT_TRUE(gate) << castle;
        // z is the depth in front of the camera. It is tested apart because a point behind the
        // camera can still give x and y inside the 1920 × 1080 screen.
        Vector3 onScreen = camera->worldToScreenPoint(gate->transform().position());
        EXPECT_GT(onScreen.z, 0) << castle;
        EXPECT_TRUE(onScreen.x > 0 && onScreen.x < 1920 && onScreen.y > 0 && onScreen.y < 1080) << castle;
    }
}
