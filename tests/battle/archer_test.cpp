/*
 * Checks the archer's shooting cycle against an Animator whose attack state lasts as long as each
 * test asks. addArcher gives a unit the animator, the bow and its spawn point, the tests set the
 * "Attacking" flag, and frames then run until lastArrow() shows a shot. From there the tests look
 * at the shot's time, its owner, the half-second lock, the visibility of the drawn arrow and the
 * velocity the launch gives. Table-driven tests build a new BattleWorld for each case, so no arrow
 * or clock carries over.
 */
#include <cmath>
#include <fstream>
#include <optional>
#include <vector>

#include "battle/archer.h"
#include "battle/archery_types.h"
#include "battle/arrow.h"
#include "battle/castle.h"
#include "battle/unit_builder.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"

using namespace platform;
using battle::archer;
using battle::Character;
using battle::test::addUnit;
using battle::test::BattleWorld;

namespace {

// Weightless in flight and 2 kg, so the first physics step turns the launch force F into a
// velocity of F × 0.02 / 2.
const std::map<std::string, std::string> archerTemplates = {
    {"Test arrow", R"({ "name": "Test arrow", "components": [
        { "type": "Rigidbody", "fields": { "mass": 2, "useGravity": false } },
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [0.1, 0.1, 0.8] } },
        { "type": "Arrow" } ] })"},
};

void registerArchery(BattleWorld& world) {
    if (!world.app->types().find("archer")) battle::registerArcheryTypes(world.app->types());
}

// An attack animation of `seconds` per cycle, playing from the first frame.
std::string attackCycle(BattleWorld& world, float seconds) {
    std::string name = "Attack " + std::to_string(int(seconds * 1000));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its name is handed to the animator.
    std::ofstream(world.root / "animators" / (name + ".json"))
        << R"({ "parameters": { "Attacking": "bool" }, "entry": "attack",
                "states": { "attack": { "length": )"
        << seconds << R"(, "loop": true } } })";
    return name;
}

// The bow as the archer templates carry it: a spawn point in front and the drawn arrow.
archer& addArcher(BattleWorld& world, GameObject& unit, float cycleSeconds) {
    registerArchery(world);
    auto* animator = unit.getComponent<Animator>();
    if (!animator) animator = &unit.addComponent<Animator>();
    animator->controller = attackCycle(world, cycleSeconds);
    GameObject& bow = world.scene().createObject("Bow", &unit.transform());
    bow.transform().setLocalPosition({0.3f, 1.4f, 0.3f});
    GameObject& spawner = world.scene().createObject("Arrow spawner", &bow.transform());
    spawner.transform().setLocalPosition({0, 0, 0.3f});
    GameObject& drawn = world.scene().createObject("Arrow", &bow.transform());
    auto& a = unit.addComponent<archer>();
    a.arrow = world.templateNamed("Test arrow");
    a.arrowSpawner = spawner;
    a.animationArrow = drawn;
    return a;
}

Animator& animatorOf(const archer& a) { return *a.gameObject().getComponent<Animator>(); }

// Game time of every arrow fired during `seconds`.
std::vector<double> shotTimes(BattleWorld& world, const archer& a, double seconds) {
    std::vector<double> out;
    GameObject* last = nullptr;
    for (int i = 0; i < int(seconds / BattleWorld::frame + 0.5); ++i) {
        world.run(1);
        // A changed pointer marks a new shot, so at most one is recorded per frame. `last` is
        // compared but not dereferenced, so it may outlast its arrow.
        if (a.lastArrow() && a.lastArrow().get() != last) {
            last = a.lastArrow().get();
            out.push_back(world.app->time().time());
        }
    }
    return out;
}

}  // namespace

// Shots are due at 95 % of each cycle: 0.95 × 1.5 s is 1.425 s, then one more every 1.5 s. In the
// short cycles the window from 95 % to the end is 0.05 s or 0.075 s, well inside the 0.5 s lock,
// so it yields one arrow. Twelve seconds leave 0.6 s, enough for the lock to run out at 11.9 s.
TEST(ArcherShot, OneArrowPerAttackCycleAtNinetyFivePercent) {
    struct Case {
        float cycle;
        double runFor;
        std::vector<double> shots;
    } cases[] = {
        {1.0f, 4.5, {0.95, 1.95, 2.95, 3.95}},
        {1.5f, 4.6, {1.425, 2.925, 4.425}},
        // The release window (5 % of 12 s) outlasts the 0.5 s lock: a second arrow follows.
        {12.0f, 12.5, {11.4, 11.9}},
    };
    for (const Case& c : cases) {
        BattleWorld world(archerTemplates);
        GameObject& unit = world.object("Archer", {}, "Knight");
        archer& a = addArcher(world, unit, c.cycle);
        animatorOf(a).setBool("Attacking", true);
        std::vector<double> times = shotTimes(world, a, c.runFor);
        ASSERT_EQ(times.size(), c.shots.size()) << c.cycle;
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.shots[i], 2.5 * BattleWorld::frame) << c.cycle << " shot " << i;
        // No run lasts five seconds past its first shot, so every arrow fired is still in the
        // scene and the cap of 5 is not reached.
        EXPECT_EQ(world.scene().findObjectsOfType<battle::Arrow>().size(),
                  std::min<std::size_t>(times.size(), 5))
            << c.cycle;
    }
}

TEST(ArcherShot, TheOwnerIsSetAndTheLockHoldsHalfASecond) {
    BattleWorld world(archerTemplates);
    GameObject& unit = world.object("Archer", {}, "Enemy");
    archer& a = addArcher(world, unit, 1.0f);
    animatorOf(a).setBool("Attacking", true);
    while (!a.lastArrow()) world.run(1);
    EXPECT_TRUE(a.isShooting());
    EXPECT_FALSE(a.needsArrowForce()) << "launched in the frame it was made";
    auto* arrow = a.lastArrow()->getComponent<battle::Arrow>();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->arrowOwner.get(), &unit);
    world.run(1);
    EXPECT_EQ(arrow->ownerTag(), "Enemy");
    // One frame plus 0.45 s still lies inside the 0.5 s lock; the further 0.1 s passes its end.
    world.runFor(0.45);
    EXPECT_TRUE(a.isShooting());
    world.runFor(0.1);
    EXPECT_FALSE(a.isShooting());
}

TEST(ArcherBow, ShowsTheDrawnArrowBetweenAQuarterAndNinetyFivePercentAttackingOrNot) {
    for (bool attacking : {true, false}) {
        BattleWorld world(archerTemplates);
        GameObject& unit = world.object("Archer", {}, "Knight");
        archer& a = addArcher(world, unit, 1.0f);
        Animator& animator = animatorOf(a);
        animator.setBool("Attacking", attacking);
        int shown = 0;
        for (int i = 0; i < 150; ++i) {
            // Read before the frame runs: the expectation below matches the bow to the animation
            // time the previous frame left, not to the time after this one.
            float t = animator.currentStateNormalizedTime(0);
            // Normalized time keeps counting through loops, so 1.3 becomes 0.3 of the current
            // cycle.
            float c = t - std::floor(t);
            world.run(1);
            bool drawing = c > 0.25f && c < 0.95f;
            EXPECT_EQ(a.animationArrow->activeSelf(), drawing) << attacking << " at " << c;
            shown += drawing;
        }
        EXPECT_GT(shown, 0);
        EXPECT_EQ(bool(a.lastArrow()), attacking);
        EXPECT_EQ(world.scene().findObjectsOfType<battle::Arrow>().empty(), !attacking);
    }
}

TEST(ArcherLaunch, ForceFollowsTheDistanceAndHeightOfTheAimPoint) {
    // Horizontal reach that makes the straight-line distance 20 with 2 of height: √(400 − 4) ≈
    // 19.9. All four cases thus share the distance 20 and the forward force 1100, while 2 lower
    // takes 90 off the upward 240 and 2 higher adds 90.
    const float level = std::sqrt(20.0f * 20.0f - 2.0f * 2.0f);
    struct Case {
        const char* name;
        Vector3 archerAt;
        std::optional<Vector3> enemyAt;
        std::optional<Vector3> castleAt;
        Vector3 worldForce;  // the archer turns to face an enemy in reach, not a castle part
    } cases[] = {
        {"enemy 20 away, level", {}, Vector3{20, 0, 0}, {}, {1100, 240, 0}},
        {"enemy 20 away, 2 lower", {}, Vector3{level, -2, 0}, {}, {1100, 150, 0}},
        {"castle part 20 away, 2 higher", {}, {}, Vector3{level, 2, 0}, {0, 330, 1100}},
        {"nothing to aim at: the world origin", {0, 0, 20}, {}, {}, {0, 240, 1100}},
    };
    for (const Case& c : cases) {
        BattleWorld world(archerTemplates);
        // The reach values all exceed 20, so the unit can shoot from where it stands; walking
        // closer would change the distance the force is taken from.
        Character& unit = addUnit(world, "Archer",
                                  {.position = c.archerAt,
                                   .minAttackDistance = 25,
                                   .stoppingDistance = 22,
                                   .castleStoppingDistance = 22});
        archer& a = addArcher(world, unit.gameObject(), 1.0f);
        if (c.enemyAt) addUnit(world, "Foe", {.tag = "Enemy", .position = *c.enemyAt});
        if (c.castleAt) {
            GameObject& wall = world.object("Wall", *c.castleAt, "Enemy Castle");
            wall.addComponent<battle::Castle>().lives = 1000;
        }
        // With nothing in reach the unit logic leaves the animation alone.
        if (!c.enemyAt && !c.castleAt) animatorOf(a).setBool("Attacking", true);
        for (int i = 0; i < 120 && !a.lastArrow(); ++i) world.run(1);
        ASSERT_TRUE(a.lastArrow()) << c.name;
        Ref<Rigidbody> body = a.lastArrow()->getComponent<Rigidbody>();
        EXPECT_EQ(body->velocity(), Vector3::zero()) << c.name << ": the force waits for the next step";
        EXPECT_NEAR(a.lastShootingForce(), 20, 1e-3f) << c.name;
        // Three frames let the waiting force reach a 0.02 s physics step. Without gravity the
        // velocity then stays put, so extra steps do no harm: 1100 becomes 1100 × 0.01 = 11 and
        // 240 becomes 2.4.
        world.run(3);
        Vector3 expected = c.worldForce * (0.02f / 2);
        EXPECT_NEAR(Vector3::distance(body->velocity(), expected), 0, 1e-2f)
            << c.name << ": " << body->velocity().x << ", " << body->velocity().y << ", "
            << body->velocity().z;
    }
}

TEST(ArcherLaunch, WaitsWhileTheSpawnPointIsGone) {
    BattleWorld world(archerTemplates);
    GameObject& unit = world.object("Archer", {}, "Knight");
    archer& a = addArcher(world, unit, 1.0f);
    animatorOf(a).setBool("Attacking", true);
    // Removed at once, before the first frame; 1.2 s then carries the 1 s cycle past its release
    // mark at 0.95 s without a shot or a pending launch.
    world.scene().destroyNow(*a.arrowSpawner);
    world.runFor(1.2);
    EXPECT_FALSE(a.lastArrow());
    EXPECT_FALSE(a.needsArrowForce());
}
