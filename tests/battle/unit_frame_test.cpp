/*
 * Runs single units for a few frames and checks what their own update does to their parts: health
 * bar, selection marker, dust, agent and wander target. Each test makes a BattleWorld, adds a unit
 * with addUnit(), gives it the template's children where they matter, and runs frames before
 * reading the result. The number of frames matters, since a unit finds its parts and its target
 * only while frames run.
 */
#include "battle/unit_builder.h"
#include "battle/walk_area.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/slider.h"

using namespace platform;
using battle::Character;
using battle::test::addUnit;
using battle::test::agentOf;
using battle::test::BattleWorld;

namespace {

// The children every unit template has: a health bar with its slider, a selection marker, dust.
void addUnitChildren(BattleWorld& world, Character& unit) {
    GameObject& health = world.scene().createObject("Health", &unit.transform());
    world.scene().createObject("Healthbar", &health.transform()).addComponent<Slider>();
    world.scene().createObject("selected object", &unit.transform());
    auto& dust = world.scene().createObject("dust", &unit.transform()).addComponent<ParticleSystem>();
    // With automatic play off, dust that plays was started by the unit.
    dust.playOnAwake = false;
    dust.looping = true;
}

}  // namespace

TEST(UnitFirstFrame, HidesItsBarsAndTakesItsParts) {
    BattleWorld world;
    Character& unit = addUnit(world, "Knight", {.lives = 80, .stoppingDistance = 1.25f});
    addUnitChildren(world, unit);
    // Set before the first frame, so that the frame has something to clear.
    unit.selected = true;
    world.run(1);
    EXPECT_FALSE(unit.selected);
    ASSERT_TRUE(unit.health && unit.healthbar && unit.selectedObject);
    EXPECT_FALSE(unit.health->activeSelf());
    EXPECT_FALSE(unit.selectedObject->activeSelf());
    EXPECT_EQ(unit.healthbar->getComponent<Slider>()->maxValue, 80);
    EXPECT_EQ(unit.agent.get(), &agentOf(unit));
}

TEST(UnitFrame, ShowsTheHealthBarOnceHurt) {
    BattleWorld world;
    Character& unit = addUnit(world, "Knight", {.lives = 80});
    addUnitChildren(world, unit);
    world.run(2);
    EXPECT_FALSE(unit.health->activeSelf());
    // Losing half a point of 80 is enough to bring the bar up, and the slider shows the fraction
    // unrounded.
    unit.lives = 79.5f;
    world.run(1);
    EXPECT_TRUE(unit.health->activeSelf());
    EXPECT_EQ(unit.healthbar->getComponent<Slider>()->value(), 79.5f);
}

TEST(UnitFrame, DustPlaysWhileNotAttacking) {
    BattleWorld world;
    Character& knight = addUnit(world, "Knight", {});
    addUnitChildren(world, knight);
    world.run(2);
    auto* dust = knight.transform().find("dust")->gameObject().getComponent<ParticleSystem>();
    EXPECT_TRUE(dust->isPlaying());
    // One unit away is inside both the default attack distance of 8 and the stopping distance of
    // 1.5, so the knight can fight where it stands.
    addUnit(world, "Enemy", {.tag = "Enemy", .position = {1, 0, 0}});
    world.run(3);
    // Without this check, dust that stopped for another reason would pass the next one.
    ASSERT_TRUE(battle::test::attacking(knight));
    EXPECT_FALSE(dust->isPlaying());
}

TEST(Wander, PicksPointsOnTheGroundInsideTheWalkArea) {
    struct Case {
        const char* name;
        Vector3 center;
        bool overGround;
    } cases[] = {{"over the ground", {5, 0, 5}, true}, {"beside the ground", {200, 0, 0}, false}};
    for (const Case& c : cases) {
        BattleWorld world;
        GameObject& ground = world.object("Ground", {0, -0.5f, 0}, "Battle ground");
        // The box is 1 high around y = -0.5, so its top is at y = 0. It reaches 30 to each side,
        // which leaves a walk area at x = 200 with nothing beneath it.
        ground.addComponent<BoxCollider>().size = {60, 1, 60};
        auto& area = world.object("Walk area").addComponent<battle::WalkArea>();
        area.center = c.center;
        // These are full sizes: a point may lie up to 5 from the centre in x and up to 2 in z.
        area.area = {10, 6, 4};
        // The stopping distance starts at 6 so that the 2 expected below can only come from
        // wandering.
        Character& unit = addUnit(world, "Idle", {.position = c.center, .stoppingDistance = 6});
        world.run(3);
        Vector3 target = unit.wanderTarget();
        // With no ground under the area, the target stays zero and the agent gets no destination,
        // so the unit does not walk to the origin.
        if (!c.overGround) {
            EXPECT_EQ(target, Vector3::zero()) << c.name;
            EXPECT_FALSE(agentOf(unit).destination()) << c.name;
            continue;
        }
        EXPECT_NEAR(target.y, 0, 1e-3f) << c.name;
        EXPECT_LE(std::abs(target.x - c.center.x), 5) << c.name;
        EXPECT_LE(std::abs(target.z - c.center.z), 2) << c.name;
        EXPECT_EQ(agentOf(unit).stoppingDistance, 2) << c.name;
        ASSERT_TRUE(agentOf(unit).destination()) << c.name;
        EXPECT_EQ(*agentOf(unit).destination(), target) << c.name;
        EXPECT_FALSE(agentOf(unit).isStopped) << c.name;
    }
}

TEST(Wander, WithoutAWalkAreaTheUnitStands) {
    BattleWorld world;
    Character& unit = addUnit(world, "Idle", {});
    // The three frames give the unit the same chance to choose a point as in the test above.
    world.run(3);
    EXPECT_EQ(unit.wanderTarget(), Vector3::zero());
    EXPECT_FALSE(agentOf(unit).destination());
}
