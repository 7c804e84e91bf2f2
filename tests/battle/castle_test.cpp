/*
 * Checks the step in which a castle part without lives removes itself and leaves its fracture
 * behind. Each case builds a fresh world with a single part, runs one frame, and then looks at
 * whether the object is gone and what stands in its place.
 */
#include "battle/castle.h"
#include "battle/battle_world.h"

using namespace platform;
using battle::test::BattleWorld;

namespace {

// The tag lets a test count and find the rubble without knowing how it was created.
const std::map<std::string, std::string> castleTemplates = {
    {"Rubble", R"({ "name": "Rubble", "tag": "Rubble" })"},
};

}  // namespace

TEST(CastlePart, BreaksAtZeroLivesAndNotAbove) {
    struct Case {
        float lives;
        bool breaks;
    } cases[] = {{0.01f, false}, {0, true}, {-3, true}};
    for (const Case& c : cases) {
        BattleWorld world(castleTemplates);
        GameObject& wall = world.object("Wall", {}, "Player Castle");
        auto& part = wall.addComponent<battle::Castle>();
        part.lives = c.lives;
        part.fracture = world.templateNamed("Rubble");
        // The Ref turns false once the object is destroyed, while the plain `wall` reference may
        // no longer be used then.
        Ref<GameObject> ref = wall;
        world.run(1);
        EXPECT_EQ(!ref, c.breaks) << c.lives;
        EXPECT_EQ(world.scene().countWithTag("Rubble"), c.breaks ? 1u : 0u) << c.lives;
        // The part is destroyed along with its object, so its lives can be read just in the case
        // that survives.
        if (!c.breaks) {
            EXPECT_EQ(part.lives, c.lives);
        }
    }
}

// Parts named "Castle gate" or "1" leave their fracture unrotated, whatever their own turn. Others
// pass on the yaw alone: the tower at {20, -45, 10} gives {0, -45, 0}.
TEST(CastlePart, FractureTakesOnlyTheYawExceptForTheGate) {
    struct Case {
        const char* name;
        Vector3 euler;
        float fractureYaw;
    } cases[] = {{"Castle gate", {0, 90, 0}, 0},
                 {"1", {0, 90, 0}, 0},
                 {"Wall", {0, 90, 0}, 90},
                 {"Tower", {20, -45, 10}, -45}};
    for (const Case& c : cases) {
        BattleWorld world(castleTemplates);
        GameObject& o = world.object(c.name, Vector3{4, 0, 7}, "Enemy Castle");
        o.transform().setEulerAngles(c.euler);
        auto& part = o.addComponent<battle::Castle>();
        // Lives are left at their default, which already counts as broken, so one frame is enough.
        part.fracture = world.templateNamed("Rubble");
        world.run(1);
        Ref<GameObject> rubble = world.scene().findWithTag("Rubble");
        ASSERT_TRUE(rubble) << c.name;
        EXPECT_EQ(rubble->transform().position(), (Vector3{4, 0, 7})) << c.name;
        Quaternion expected = Quaternion::euler(0, c.fractureYaw, 0);
        EXPECT_NEAR(Quaternion::angle(rubble->transform().rotation(), expected), 0, 0.01f) << c.name;
        EXPECT_FALSE(world.scene().find(c.name)) << c.name;
    }
}

TEST(CastlePart, WithoutFractureIsJustRemoved) {
    BattleWorld world;
    GameObject& wall = world.object("Wall", {}, "Player Castle");
    wall.addComponent<battle::Castle>();
    Ref<GameObject> ref = wall;
    world.run(1);
    EXPECT_FALSE(ref);
    // An empty scene shows both that the wall went and that nothing was created in its place.
    EXPECT_EQ(world.scene().objects().size(), 0u);
}
