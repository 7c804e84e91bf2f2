/*
 * Covers the life of a battle unit: dying and what it leaves, choosing targets, fighting units and
 * castle parts, and the wizard's raising of skeletons. A test adds units to a BattleWorld, steps
 * frames and reads the unit's target, castle position, agent, sound clip or animator. Searching
 * comes before fighting: the first frame gives a unit its target and the next one starts the
 * fight, so many tests run one frame before they measure. A death makes the other units search
 * again, which several tests use by adding a doomed unit far away.
 */
#include <functional>

#include "battle/castle.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "battle/unit_builder.h"

using namespace platform;
using battle::Character;
using battle::test::addUnit;
using battle::test::agentOf;
using battle::test::BattleWorld;
using battle::test::UnitSpec;

namespace {

// Each template carries its own name as its tag, so what a death or a wizard leaves can be counted
// by tag.
const std::map<std::string, std::string> unitTemplates = {
    {"Skeleton", R"({ "name": "Skeleton", "tag": "Skeleton" })"},
    {"Body", R"({ "name": "Body", "tag": "Body" })"},
    {"Burst", R"({ "name": "Burst", "tag": "Burst" })"},
};

}  // namespace

TEST(UnitDeath, BelowOneLifeDiesAtTheNextFrameStep) {
    struct Case {
        // The limit for a unit is 1, not 0 as for a castle part: 0.999 dies while exactly 1 lives
        // on.
        float lives;
        bool dies;
    } cases[] = {{1.0f, false}, {0.999f, true}, {0, true}, {-20, true}};
    for (const Case& c : cases) {
        BattleWorld world(unitTemplates);
        Ref<GameObject> unit = addUnit(world, "Unit", {.lives = c.lives}).gameObject();
        world.run(1);
        EXPECT_EQ(!unit, c.dies) << c.lives;
        // Five more frames show that a survivor was not just waiting for a later step to die.
        world.run(5);
        EXPECT_EQ(!unit, c.dies) << c.lives;
    }
}

// The gold is paid for either side, so the knight's 25 makes 125, and a negative amount is taken
// away, leaving 95. The kill count rises for the Enemy tag alone.
TEST(UnitDeath, PaysGoldAndCountsAKillOnlyForAnEnemy) {
    struct Case {
        const char* tag;
        int addGold;
        int kills;
    } cases[] = {{"Knight", 25, 0}, {"Enemy", 10, 1}, {"Enemy", -5, 1}};
    for (const Case& c : cases) {
        BattleWorld world(unitTemplates);
        battle::CharacterManager::shared(*world.app).gold = 100;
        addUnit(world, "Unit", {.tag = c.tag, .lives = 0, .addGold = c.addGold});
        // The second frame would show a death that is paid or counted twice.
        world.run(2);
        EXPECT_EQ(battle::CharacterManager::shared(*world.app).gold, 100 + c.addGold) << c.tag;
        EXPECT_EQ(battle::Manager::shared(*world.app).enemiesKilled, c.kills) << c.tag;
    }
}

// A body takes the unit's place at its feet. Without one the effect appears 2 units higher, below
// the object named "Manager" if there is one and at the top of the scene otherwise. Both take over
// the unit's yaw of 30.
TEST(UnitDeath, LeavesItsBodyOrItsEffect) {
    struct Case {
        bool ragdoll, manager;
        const char* left;
        Vector3 at;
        const char* parent;
    } cases[] = {{true, true, "Body", {3, 0, 4}, ""},
                 {false, true, "Burst", {3, 2, 4}, "Manager"},
                 {false, false, "Burst", {3, 2, 4}, ""}};
    for (const Case& c : cases) {
        BattleWorld world(unitTemplates);
        if (c.manager) world.object("Manager");
        Character& unit = addUnit(world, "Unit", {.tag = "Enemy", .position = {3, 0, 4}, .lives = 0});
        unit.transform().setEulerAngles({0, 30, 0});
        if (c.ragdoll) unit.ragdoll = world.templateNamed("Body");
        // The effect is set in every case, so the first row also proves that a body rules it out.
        unit.dieParticles = world.templateNamed("Burst");
        world.run(1);
        auto left = world.scene().findAllWithTag(c.left);
        ASSERT_EQ(left.size(), 1u) << c.left;
        EXPECT_EQ(world.scene().countWithTag(c.ragdoll ? "Burst" : "Body"), 0u);
        EXPECT_NEAR(Vector3::distance(left[0]->transform().position(), c.at), 0, 1e-4f) << c.left;
        EXPECT_NEAR(left[0]->transform().eulerAngles().y, 30, 0.01f);
        Transform* parent = left[0]->transform().parent();
        EXPECT_EQ(parent ? parent->gameObject().name() : "", c.parent) << c.left;
    }
}

TEST(UnitDeath, MakesEveryOtherUnitSearchAgain) {
    BattleWorld world(unitTemplates);
    Character& knight = addUnit(world, "Knight", {.position = {0, 0, 0}});
    Character& far = addUnit(world, "Far", {.tag = "Enemy", .position = {6, 0, 0}});
    world.run(1);
    ASSERT_EQ(knight.currentTarget.get(), &far.gameObject());
    // A closer enemy arrives; nothing looks for it until somebody dies.
    Character& near = addUnit(world, "Near", {.tag = "Enemy", .position = {3, 0, 0}});
    world.run(1);
    EXPECT_EQ(knight.currentTarget.get(), &far.gameObject());
    // At 50 units away this unit is no rival as a target; it matters just for its death, which
    // sets off the new search.
    addUnit(world, "Doomed", {.position = {50, 0, 0}, .lives = 0.5f});
    world.run(1);
    EXPECT_EQ(knight.currentTarget.get(), &near.gameObject());
}

// A search of every unit keeps its candidates for the next one: whatever changed in between is seen.
TEST(UnitDeath, TheNextSearchSeesWhatChangedSinceTheLast) {
    struct Units {
        Character& knight;
        Character& a;
        Character& b;
    };
    struct Case {
        const char* change;
        float aAt;
        std::function<void(BattleWorld&, Units&)> make;
        const char* expected;
    };
    // Before the change the knight is at 0, A at 6 or 1.5 and B at 9, so A is chosen. A knight
    // moved to 10 is 1 from B and 4 from A. A target set by hand to B is given up again, because B
    // at 9 is not close enough to be held and A is nearer.
    const Case cases[] = {
        {"nothing", 6, [](BattleWorld&, Units&) {}, "A"},
        {"a candidate moves", 6, [](BattleWorld&, Units& u) { u.b.transform().setPosition({4, 0, 0}); }, "B"},
        {"the searcher moves", 6, [](BattleWorld&, Units& u) { u.knight.transform().setPosition({10, 0, 0}); },
         "B"},
        {"its target is set by hand", 6, [](BattleWorld&, Units& u) { u.knight.currentTarget = u.b.gameObject(); },
         "A"},
        {"a candidate arrives", 6,
         [](BattleWorld& w, Units&) { addUnit(w, "C", {.tag = "Enemy", .position = {3, 0, 0}}); }, "C"},
        {"a candidate is deactivated", 6, [](BattleWorld&, Units& u) { u.a.gameObject().setActive(false); }, "B"},
        {"a held target that is no longer a candidate moves away", 1.5f,
         [](BattleWorld& w, Units& u) {
             // The new tag takes A out of the candidates, but at 1.5 it is still held as a target
             // within two. Moving it to 20 ends that hold, and the next search must take B instead
             // of measuring from A's old place.
             u.a.gameObject().setTag("Body");
             Character::retargetAll(*w.app, nullptr);
             // A failed ASSERT in here leaves the lambda and not the test, so the checks after
             // make() still run.
             ASSERT_EQ(u.knight.currentTarget.get(), &u.a.gameObject()) << "still held";
             u.a.transform().setPosition({20, 0, 0});
         },
         "B"},
    };
    for (const Case& c : cases) {
        // Both ways of searching have to give the same answer in every case.
        for (auto mode : {Character::TargetSearch::Index, Character::TargetSearch::Reference}) {
            BattleWorld world(unitTemplates);
            Character::shared(*world.app).targetSearch = mode;
            // Braced initialization runs from left to right, so the knight, A and B are created in
            // that order.
            Units u{addUnit(world, "Knight", {}), addUnit(world, "A", {.tag = "Enemy", .position = {c.aAt, 0, 0}}),
                    addUnit(world, "B", {.tag = "Enemy", .position = {9, 0, 0}})};
            // The searches are called directly, without a tick, so no movement or fighting
            // disturbs the positions.
            Character::retargetAll(*world.app, nullptr);
            ASSERT_EQ(u.knight.currentTarget.get(), &u.a.gameObject()) << c.change;
            c.make(world, u);
            Character::retargetAll(*world.app, nullptr);
            ASSERT_TRUE(u.knight.currentTarget) << c.change;
            EXPECT_EQ(u.knight.currentTarget->name(), c.expected) << c.change;
        }
    }
}

// Both enemies are 3 away and both walls 20, so distance cannot decide and the one created first
// wins.
TEST(TargetSearch, TakesTheEarlierOfTwoAtTheSameDistance) {
    BattleWorld world(unitTemplates);
    Character& knight = addUnit(world, "Knight", {});
    Character& first = addUnit(world, "First", {.tag = "Enemy", .position = {-3, 0, 0}});
    addUnit(world, "Second", {.tag = "Enemy", .position = {0, 0, 3}});
    world.object("Wall A", {0, 0, -20}, "Enemy Castle").addComponent<battle::Castle>().lives = 10;
    world.object("Wall B", {20, 0, 0}, "Enemy Castle").addComponent<battle::Castle>().lives = 10;
    world.run(1);
    EXPECT_EQ(knight.currentTarget.get(), &first.gameObject());
    // A repeated search must not flip to the other enemy of the pair.
    knight.findCurrentTarget();
    EXPECT_EQ(knight.currentTarget.get(), &first.gameObject());
    EXPECT_EQ(knight.castleAttackPosition, (Vector3{0, 0, -20}));
}

// The current enemy at 1.5 is inside the holding distance of 2, so a newcomer at 0.5 does not
// replace it. That must hold for a direct search and for the one that a death sets off.
TEST(TargetSearch, NeverGivesUpATargetWithinTwo) {
    BattleWorld world(unitTemplates);
    Character& knight = addUnit(world, "Knight", {});
    Character& current = addUnit(world, "Current", {.tag = "Enemy", .position = {1.5f, 0, 0}});
    world.run(1);
    ASSERT_EQ(knight.currentTarget.get(), &current.gameObject());
    addUnit(world, "Closer", {.tag = "Enemy", .position = {0, 0, 0.5f}});
    knight.findCurrentTarget();
    EXPECT_EQ(knight.currentTarget.get(), &current.gameObject());
    addUnit(world, "Doomed", {.position = {50, 0, 0}, .lives = 0});
    world.run(2);
    EXPECT_EQ(knight.currentTarget.get(), &current.gameObject());
}

// The search goes through candidates in creation order. It leaves the enemy at 5 for the one at
// 1.5, and since that is within two it stops there, although the enemy at 1 is nearer. Creating
// the last two the other way round would change the result.
TEST(TargetSearch, StopsSwitchingOnceTheChosenTargetIsWithinTwo) {
    BattleWorld world(unitTemplates);
    Character& knight = addUnit(world, "Knight", {});
    addUnit(world, "At 5", {.tag = "Enemy", .position = {5, 0, 0}});
    world.run(1);
    Character& at15 = addUnit(world, "At 1.5", {.tag = "Enemy", .position = {0, 0, 1.5f}});
    addUnit(world, "At 1", {.tag = "Enemy", .position = {-1, 0, 0}});
    knight.findCurrentTarget();
    EXPECT_EQ(knight.currentTarget.get(), &at15.gameObject());
}

TEST(TargetSearch, AnEmptyListKeepsTheTargetAndTheCastle) {
    BattleWorld world(unitTemplates);
    Character& knight = addUnit(world, "Knight", {});
    // No object has this tag and the world has no castle, so both searches come up empty and must
    // leave the values set below untouched.
    knight.attackTag = "Nobody";
    knight.currentTarget = world.object("Kept");
    knight.castleAttackPosition = {1, 2, 3};
    knight.findCurrentTarget();
    knight.findClosestCastle();
    EXPECT_EQ(knight.currentTarget.get(), world.scene().find("Kept").get());
    EXPECT_EQ(knight.castleAttackPosition, (Vector3{1, 2, 3}));
}

// The enemy at 10 is the target but lies beyond the range of 8, so the knight heads for the gate.
// At 7 it is in range and becomes the destination, though still too far to strike.
TEST(Engagement, ATargetBeyondRangeIsKeptButTheCastleIsMarchedOn) {
    BattleWorld world(unitTemplates);
    world.object("Gate", {0, 0, -30}, "Enemy Castle").addComponent<battle::Castle>().lives = 100;
    Character& knight = addUnit(world, "Knight", {.minAttackDistance = 8});
    Character& enemy = addUnit(world, "Enemy", {.tag = "Enemy", .position = {10, 0, 0}});
    world.run(2);
    EXPECT_EQ(knight.currentTarget.get(), &enemy.gameObject());
    EXPECT_EQ(agentOf(knight).destination(), std::optional<Vector3>(Vector3{0, 0, -30}));
    enemy.transform().setPosition({7, 0, 0});
    world.run(1);
    ASSERT_TRUE(agentOf(knight).destination());
    EXPECT_NEAR(Vector3::distance(*agentOf(knight).destination(), {7, 0, 0}), 0, 1e-3f);
    EXPECT_FALSE(battle::test::attacking(knight)) << "in range but not in reach";
}

// 10 damage a second for 0.5 s takes 5 lives. At a time scale of 0 nothing is lost, yet the knight
// still counts as attacking, plays the attack sound and faces its victim.
TEST(Engagement, DamageIsPerSecondOfGameTime) {
    struct Case {
        float timeScale;
        float lost;
    } cases[] = {{1, 5}, {0, 0}};
    for (const Case& c : cases) {
        BattleWorld world(unitTemplates);
        Character& knight = addUnit(world, "Knight", {.damage = 10});
        Character& enemy = addUnit(world, "Enemy", {.tag = "Enemy", .position = {1, 0, 0}, .lives = 50});
        world.run(1);  // the first frame finds the target; the fight starts in the next
        // The scale is changed after the first frame so that the target is found under the same
        // conditions in both cases.
        world.app->time().setTimeScale(c.timeScale);
        world.runFor(0.5);
        EXPECT_NEAR(enemy.lives, 50 - c.lost, 1e-3f) << c.timeScale;
        EXPECT_TRUE(battle::test::attacking(knight));
        EXPECT_EQ(knight.gameObject().getComponent<AudioSource>()->clip.name, "attack");
        EXPECT_NEAR(knight.transform().forward().x, 1, 1e-3f) << "turned toward its victim";
    }
}

TEST(Engagement, TheSoundFollowsTheFightEachWay) {
    BattleWorld world(unitTemplates);
    Character& knight = addUnit(world, "Knight", {.minAttackDistance = 8});
    Character& enemy = addUnit(world, "Enemy", {.tag = "Enemy", .position = {1, 0, 0}, .lives = 1000});
    const AudioSource& sound = *knight.gameObject().getComponent<AudioSource>();
    // Moves the enemy, gives the units two frames to react and returns the clip then in use.
    auto enemyAt = [&](Vector3 p) {
        enemy.transform().setPosition(p);
        world.run(2);
        return sound.clip.name;
    };
    world.run(1);
    EXPECT_EQ(enemyAt({1, 0, 0}), "attack");
    EXPECT_EQ(enemyAt({6, 0, 0}), "run") << "out of reach, it runs after its victim";
    // The knight has been running after its victim, so this place is taken from where it stands
    // now and not from the origin.
    EXPECT_EQ(enemyAt(knight.transform().position() + Vector3{1, 0, 0}), "attack") << "and strikes again";
    EXPECT_EQ(enemyAt(knight.transform().position() + Vector3{6, 0, 0}), "run");
}

// A part is in reach within its size plus the unit's stopping distance, here 3 + 1 = 4, and the
// two cases lie just either side of that.
TEST(Engagement, ACastlePartInReachIsWornDown) {
    struct Case {
        float z;
        bool inReach;
    } cases[] = {{-3.9f, true}, {-4.1f, false}};
    for (const Case& c : cases) {
        BattleWorld world(unitTemplates);
        auto& wall = world.object("Wall", {0, 0, c.z}, "Enemy Castle").addComponent<battle::Castle>();
        wall.lives = 100;
        wall.size = 3;
        Character& knight = addUnit(world, "Knight", {.damage = 6, .castleStoppingDistance = 1});
        world.run(1);
        // Lives are read after the first frame, so whatever that frame did is left out. Half a
        // second at 6 a second then takes 3.
        float before = wall.lives;
        world.runFor(0.5);
        EXPECT_NEAR(before - wall.lives, c.inReach ? 3 : 0, 1e-3f) << c.z;
        EXPECT_EQ(agentOf(knight).isStopped, c.inReach) << c.z;
        EXPECT_EQ(battle::test::attacking(knight), c.inReach) << c.z;
        EXPECT_EQ(knight.gameObject().getComponent<AudioSource>()->clip.name, c.inReach ? "attack" : "run");
    }
}

TEST(Engagement, AFallenCastlePartIsReplacedByTheNextClosest) {
    BattleWorld world(unitTemplates);
    auto& near = world.object("Near", {0, 0, -2}, "Enemy Castle").addComponent<battle::Castle>();
    near.lives = 1;
    world.object("Far", {0, 0, -12}, "Enemy Castle").addComponent<battle::Castle>().lives = 100;
    // 60 damage a second is one life a frame, so the near part with its single life falls well
    // within the 12 frames run below. After that its `near` reference must not be used.
    Character& knight = addUnit(world, "Knight", {.damage = 60, .castleStoppingDistance = 2});
    world.run(1);
    EXPECT_EQ(knight.castleAttackPosition, (Vector3{0, 0, -2}));
    world.runFor(0.2);
    EXPECT_FALSE(world.scene().find("Near"));
    // These frames give the knight time to notice the loss and choose the remaining part.
    world.run(2);
    EXPECT_EQ(knight.castleAttackPosition, (Vector3{0, 0, -12}));
}

namespace {

// Times, from the wizard's first frame, at which skeletons appeared, and when it was raising them.
struct WizardRun {
    std::vector<double> skeletons;
    std::vector<std::pair<double, bool>> spawning;  // changes of wizardSpawns
};

// Counts time from the end of the wizard's first frame. The first entry in `spawning` is the state
// at that moment and later ones are changes, so when raising starts at once, entry 1 is its end
// and entry 2 the next start.
WizardRun watchWizard(BattleWorld& world, Character& wizard, double seconds) {
    WizardRun r;
    world.run(1);
    double t0 = world.app->time().timeAsDouble();
    std::size_t seen = 0;
    bool was = wizard.isWizardSpawning();
    r.spawning.push_back({0, was});
    for (int f = 0; f < int(seconds / BattleWorld::frame); ++f) {
        world.run(1);
        double t = world.app->time().timeAsDouble() - t0;
        // Adds one time for each new skeleton, even when several appear in one frame. It relies on
        // their number not falling during the watch.
        for (; seen < world.scene().countWithTag("Skeleton"); ++seen) r.skeletons.push_back(t);
        // The assignment inside the entry also updates `was`, so a state is recorded once and not
        // on every frame it lasts.
        if (wizard.isWizardSpawning() != was) r.spawning.push_back({t, was = wizard.isWizardSpawning()});
    }
    return r;
}

// The wizard's settings are made after the unit is added, so the world must not be stepped in
// between.
Character& addWizard(BattleWorld& world, int skeletonAmount) {
    Character& w = addUnit(world, "Wizard", {.minAttackDistance = 6});
    w.wizard = true;
    w.skeleton = world.templateNamed("Skeleton");
    w.skeletonAmount = skeletonAmount;
    w.newSkeletonsWaitTime = 1;
    return w;
}

}  // namespace

// The four skeletons share 2 s, one every 0.5 s after a lead of 0.5 s, hence 0.5 to 2.0. The batch
// ends at 3.0, the rest at 4.0, and the next batch gives its first skeleton at 4.5. Stopping at
// 4.8 keeps the sixth, due at 5.0, out of the count.
TEST(Wizard, RaisesABatchOverTwoSecondsThenRests) {
    BattleWorld world(unitTemplates);
    Character& wizard = addWizard(world, 4);
    WizardRun r = watchWizard(world, wizard, 4.8);
    const double expected[] = {0.5, 1.0, 1.5, 2.0, 4.5};
    ASSERT_EQ(r.skeletons.size(), 5u);
    // The tolerance is a little over two frames, as waits end on frame boundaries.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(r.skeletons[i], expected[i], 0.04) << i;
    // Raising from the first frame for 0.5 + 2 + 0.5 s, then newSkeletonsWaitTime off.
    ASSERT_GE(r.spawning.size(), 3u);
    EXPECT_TRUE(r.spawning[0].second);
    EXPECT_NEAR(r.spawning[1].first, 3.0, 0.04);
    EXPECT_NEAR(r.spawning[2].first, 4.0, 0.04);
}

// The offset follows the world's axes, not the wizard's turn of 45 degrees: 1 to 2 along x, up to
// 0.5 either way along z, and the same height. The skeletons take no rotation and have no parent,
// so they do not move along with the wizard.
TEST(Wizard, PlacesSkeletonsBesideItselfUnrotatedAtTheTop) {
    BattleWorld world(unitTemplates);
    Character& wizard = addWizard(world, 4);
    wizard.transform().setPosition({10, 1, 10});
    wizard.transform().setEulerAngles({0, 45, 0});
    // Just past the fourth skeleton at 2.0 s, and long before the next batch.
    world.runFor(2.2);
    auto skeletons = world.scene().findAllWithTag("Skeleton");
    ASSERT_EQ(skeletons.size(), 4u);
    for (const auto& s : skeletons) {
        Vector3 p = s->transform().position();
        EXPECT_GE(p.x, 11);
        EXPECT_LE(p.x, 12);
        EXPECT_GE(p.z, 9.5f);
        EXPECT_LE(p.z, 10.5f);
        EXPECT_EQ(p.y, 1);
        EXPECT_EQ(s->transform().rotation(), Quaternion::identity());
        EXPECT_EQ(s->transform().parent(), nullptr);
    }
}

// An amount of 0 drops the 2 s of raising but keeps the 0.5 s before and after it. The state
// therefore changes every second: on until 1.0, resting until 2.0, on again until 3.0.
TEST(Wizard, WithNoSkeletonsToRaiseStillGoesThroughTheMotions) {
    BattleWorld world(unitTemplates);
    Character& wizard = addWizard(world, 0);
    WizardRun r = watchWizard(world, wizard, 3.5);
    EXPECT_TRUE(r.skeletons.empty());
    ASSERT_GE(r.spawning.size(), 4u);
    EXPECT_NEAR(r.spawning[1].first, 1.0, 0.04);  // 0.5 + 0.5 s
    EXPECT_NEAR(r.spawning[2].first, 2.0, 0.04);  // after newSkeletonsWaitTime
    EXPECT_NEAR(r.spawning[3].first, 3.0, 0.04);
}

TEST(Wizard, RaisesNothingWhileATargetIsInRange) {
    BattleWorld world(unitTemplates);
    Character& wizard = addWizard(world, 2);
    Character& enemy = addUnit(world, "Enemy", {.tag = "Enemy", .position = {4, 0, 0}});
    // The first batch starts before the first target search.
    world.runFor(3.5);
    // The batch of two runs its course, with skeletons at about 0.5 and 1.5 s, and is over at 3.0,
    // even though the enemy at 4 is inside the range of 6.
    ASSERT_EQ(world.scene().countWithTag("Skeleton"), 2u);
    // Goes on to 6.5 s, past several checks that the enemy in range must turn down.
    world.runFor(3);
    EXPECT_EQ(world.scene().countWithTag("Skeleton"), 2u);
    EXPECT_FALSE(wizard.isWizardSpawning());
    // Checks come every newSkeletonsWaitTime (at 7 s); the first skeleton half a second later.
    world.scene().destroy(enemy.gameObject());
    // Ends at about 7.7 s, after the skeleton due at 7.5 and before a second one a full second
    // later.
    world.runFor(1.2);
    EXPECT_EQ(world.scene().countWithTag("Skeleton"), 3u);
}

TEST(Wizard, HoldsStillWhileRaising) {
    BattleWorld world(unitTemplates);
    // The wall gives the wizard somewhere to march, without which the final check on the agent
    // would have nothing to clear the flag.
    world.object("Wall", {0, 0, -30}, "Enemy Castle").addComponent<battle::Castle>().lives = 10;
    Character& wizard = addWizard(world, 4);
    world.runFor(1);
    EXPECT_TRUE(wizard.isWizardSpawning());
    EXPECT_TRUE(agentOf(wizard).isStopped);
    EXPECT_TRUE(wizard.gameObject().getComponent<Animator>()->getBool("Spawning"));
    // Brings the time to 3.5 s, between the end of the batch at 3.0 and the next start at 4.0.
    world.runFor(2.5);
    EXPECT_FALSE(wizard.isWizardSpawning());
    EXPECT_FALSE(agentOf(wizard).isStopped) << "the march clears the flag once the batch is done";
}
