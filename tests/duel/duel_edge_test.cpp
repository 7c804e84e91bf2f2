/*
 * Tests the exact limits of the duel's rules in two joined apps, ann as the master client and bob
 * as the other. DuelEdges starts the duel and checks the rules mostly by calling castles and units
 * directly: spawning, gold, bombs, targets, damage and the copies streamed to the client.
 * DuelControls builds on it and goes through pointer and button events as well. Posted input and
 * calls that cross to the other app take effect only as the rig steps, so the number of steps
 * between an action and its check is part of each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "duel/unit.h"
#include "duel_rig.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"
#include "battle/mobile_multiplayer_shared.h"

namespace duel::test {
namespace {

using platform::InputEvent;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

constexpr float ground = 0;

Vector2 screenCentre(Player& p) {
    return {float(p.app->screen().width()) / 2, float(p.app->screen().height()) / 2};
}

// Only queues the move; the pointer is there from the next step on.
void pointAt(Player& p, Vector2 screen) {
    p.app->input().post({.kind = InputEvent::Kind::PointerMove, .position = screen});
}

// Relies on the scene listing units in the order they were made, the latest last. Null when there
// are none.
Unit* newest(Player& p) {
    auto all = p.scene().findObjectsOfType<Unit>();
    return all.empty() ? nullptr : all.back();
}

// A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
// allows about half a degree between the two.
bool sameRotation(Quaternion a, Quaternion b) { return std::abs(Quaternion::dot(a, b)) > 1 - 1e-5f; }

class DuelEdges : public ::testing::Test {
protected:
    void SetUp() override { rig.startDuel(ann, bob); }
    // A unit on the master client, standing where it is put: its agent is off.
    Unit* place(CastleMultiplayer* castle, bool masterSide, int troop, Vector3 at) {
        castle->SpawnUnit(at, masterSide, troop);
        Unit* u = newest(ann);
        rig.step();
        // The agent was active during the step above and may have moved the unit, so tests that
        // need an exact place set the position again afterwards.
        u->getComponent<platform::NavMeshAgent>()->enabled = false;
        return u;
    }
    // Must stay declared before the two players: members are initialised in order of declaration,
    // and both are made by the rig.
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

TEST_F(DuelEdges, OwnHalfEndsTwoFromTheMiddleOnEitherSide) {
    // The warning is an index into wrongSideWarnings, with -1 for none. The master client owns the
    // negative side: at x = -1.9 it is less than 2 from the middle, so it is refused and warning 1
    // shows.
    struct Case {
        bool master;
        float x;
        bool deploys;
        int warning;
    } cases[] = {{true, -2, true, -1}, {true, -1.9f, false, 1}, {false, 2, true, -1}, {false, 1.9f, false, 0}};
    for (const Case& c : cases) {
        Player& p = c.master ? ann : bob;
        pointAt(p, screenCentre(p));
        rig.step();
        CastleMultiplayer* own = p.castle(true);
        // CanSpawn() also raises the warning when it refuses, which is why the panels are checked
        // right after it.
        EXPECT_EQ(own->CanSpawn(c.x), c.deploys) << c.x;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(p.ui()->wrongSideWarnings[std::size_t(i)]->activeSelf(), i == c.warning) << c.x << " " << i;
        // 61 frames are just over a second at 60 a second.
        rig.step(61);
        for (const auto& w : p.ui()->wrongSideWarnings) EXPECT_FALSE(w->activeSelf()) << "hidden after 1 s";
    }
}

TEST_F(DuelEdges, ADeployedUnitStandsAQuarterAboveThePointTurnedFromItsCastle) {
    for (Player* p : {&ann, &bob}) {
        CastleMultiplayer* own = p->castle(true);
        float price = float(own->troops[0].troopCosts);
        ASSERT_TRUE(rig.stepUntil([&] { return own->gold >= price; }));
        // Income may have gone past the price while waiting, so the gold is set to exactly the
        // price to test that limit.
        own->gold = price;
        float side = p == &ann ? -1.0f : 1.0f;
        auto* camera = platform::Camera::main(p->scene());
        Vector3 s = camera->worldToScreenPoint({side * 20, ground, 3});
        // The press goes through the same camera and ray, so the ray's own hit is the expected
        // point; the trip to the screen and back may shift the original one by a rounding error.
        auto hit = p->app->physics().raycast(camera->screenPointToRay(Vector2{s.x, s.y}));
        ASSERT_TRUE(hit);
        pointAt(*p, {s.x, s.y});
        p->app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        rig.step();
        p->app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        EXPECT_EQ(own->gold, 0) << "gold at the price deploys and leaves nothing";
        platform::Ref<platform::GameObject> marker = p->scene().find("Spawn circle");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->transform().position(), hit->point);
        // The unit's agent takes it onto the ground at once; the effect made with it stays where it was asked for.
        platform::Ref<platform::GameObject> effect;
        // The assignment inside the condition is intended: it keeps the effect that ends the wait.
        // The search is in ann's scene for both players, because the master client makes the
        // units.
        ASSERT_TRUE(rig.stepUntil([&] { return bool(effect = ann.scene().find("Duel deploy effect")); }, 10));
        EXPECT_EQ(effect->transform().position(), hit->point + Vector3::up() * 0.25f);
        // Two seconds pass so that bob's turn, which looks for an effect of the same name, does
        // not find this one.
        rig.step(120);
    }
}

TEST_F(DuelEdges, SpawnedUnitIsPlacedExactlyAndTurnedMinusNinetyFromTheCastle) {
    for (bool masterSide : {true, false}) {
        CastleMultiplayer* castle = masterSide ? ann.castle(true) : ann.castle(false);
        Vector3 at{masterSide ? -20.0f : 20.0f, 0.25f, 4};
        castle->SpawnUnit(at, masterSide, 1);
        // Read before any step, since the agent would otherwise pull the unit from its height of
        // 0.25 onto the ground.
        Unit* unit = newest(ann);
        EXPECT_EQ(unit->transform().position(), at);
        EXPECT_TRUE(sameRotation(unit->transform().rotation(),
                                 castle->transform().rotation() * Quaternion::angleAxis(-90, Vector3::up())));
        // Each faces the other castle.
        EXPECT_GT(unit->transform().forward().x * (masterSide ? 1 : -1), 0.99f);
        EXPECT_EQ(unit->local, masterSide);
    }
}

TEST_F(DuelEdges, GoldCapIsReachedInOneStepAndThenTheButtonsRest) {
    CastleMultiplayer* own = ann.castle(true);
    // Half a step below the cap, so a full step would overshoot by the other half and has to be
    // cut off.
    own->gold = own->maxGold - own->goldAmount / 2;
    own->AddGold();
    EXPECT_EQ(own->gold, own->maxGold);
    auto* image = own->troops[0].button->getComponent<platform::Image>();
    // A grey set by hand: if the next AddGold() still refreshed the buttons at the cap, it would
    // paint over it.
    image->color = platform::Color(0.5f, 0.5f, 0.5f, 1);
    own->AddGold();
    EXPECT_EQ(own->gold, own->maxGold);
    EXPECT_EQ(image->color, platform::Color(0.5f, 0.5f, 0.5f, 1));
    rig.step();
    EXPECT_EQ(ann.ui()->goldText->text, "1000");
    own->gold = 12.5f;
    rig.step();
    EXPECT_EQ(ann.ui()->goldText->text, "12.5");
}

TEST_F(DuelEdges, BombKillsOpponentUnitsAtExactlyHalfItsRangeAndSparesTheRest) {
    CastleMultiplayer* master = ann.castle(true);
    CastleMultiplayer* client = ann.castle(false);
    float r = master->bombRange / 2;
    Vector3 drop{0, 0.25f, 0};
    platform::Ref<Unit> edge = place(client, false, 0, {r, 0.25f, 0});
    // Troop -1 is a skeleton. It comes from the master's castle but belongs to the client's side,
    // so the bomb must hit it as well.
    platform::Ref<Unit> skeleton = place(master, false, -1, {0, 0.25f, r});
    platform::Ref<Unit> beyond = place(client, false, 0, {r + 0.01f, 0.25f, 0});
    platform::Ref<Unit> own = place(master, true, 0, {0, 0.25f, -1});
    // All four are put back in place because each place() call steps the rig and the agents may
    // have moved them. The bomb then falls before another step can.
    edge->transform().setPosition({r, 0.25f, 0});
    skeleton->transform().setPosition({0, 0.25f, r});
    beyond->transform().setPosition({r + 0.01f, 0.25f, 0});
    own->transform().setPosition({0, 0.25f, -1});
    float strength = client->TotalStrength() + master->TotalStrength();
    master->SpawnBombMaster(drop);
    EXPECT_EQ(master->bombProgress, 0);
    // The kills count at once, while the objects disappear only in the steps below. The sum leaves
    // open which castle keeps the count.
    EXPECT_EQ(client->masterKills + master->masterKills, 2);
    rig.step(2);
    EXPECT_FALSE(edge);
    EXPECT_FALSE(skeleton);
    EXPECT_TRUE(beyond);
    EXPECT_TRUE(own);
    // Strength was added up before the bomb fell, and two deaths must not lower it.
    EXPECT_EQ(client->TotalStrength() + master->TotalStrength(), strength);
}

TEST_F(DuelEdges, UnitDiesOnceThoughTwoBlowsComeInOneFrame) {
    CastleMultiplayer* master = ann.castle(true);
    Unit* victim = place(ann.castle(false), false, 0, {10, 0.25f, 0});
    victim->health = 0;
    victim->Die();
    // The second Die() and the bomb on the same spot come before any step, while the dead unit's
    // object still exists, and neither may count it again.
    victim->Die();
    master->SpawnBomb(victim->transform().position(), master->clientUnit);
    EXPECT_EQ(master->masterKills, 1);
    rig.step(3);
    // Over both screens together, one entry appears for the one death.
    EXPECT_EQ(bob.ui()->killList->transform().childCount() + ann.ui()->killList->transform().childCount(), 1);
}

TEST_F(DuelEdges, TheNearestEnemyIsTakenEveryFrameAndOneAtExactlyTheEngagementRadiusIsFought) {
    CastleMultiplayer* master = ann.castle(true);
    CastleMultiplayer* client = ann.castle(false);
    Unit* a = place(master, true, 0, {0, 0.25f, 0});
    float engage = a->minAttackDistance;
    Unit* near = place(client, false, 0, {5, 0.25f, 0});
    Unit* far = place(client, false, 0, {0, 0.25f, 7});
    a->transform().setPosition({0, 0.25f, 0});
    near->transform().setPosition({5, 0.25f, 0});
    far->transform().setPosition({0, 0.25f, 7});
    EXPECT_EQ(a->GetTarget(a->targetTag()).get(), &near->gameObject());
    // At 9 the former target is now behind the one at 7, so a target remembered from the call
    // before would be wrong.
    near->transform().setPosition({9, 0.25f, 0});
    EXPECT_EQ(a->GetTarget(a->targetTag()).get(), &far->gameObject());

    far->transform().setPosition({0, 0.25f, 40});
    auto* agent = a->getComponent<platform::NavMeshAgent>();
    struct Case {
        float distance;
        // nextafter gives the smallest float above the radius, so the two cases differ by a single
        // step and show that the radius itself is included.
        bool engaged;
    } cases[] = {{engage, true}, {std::nextafter(engage, 100.0f), false}};
    for (const Case& c : cases) {
        near->transform().setPosition({c.distance, 0.25f, 0});
        // A destination far from the enemy is set first, so one within 0.5 of it afterwards must
        // come from Navigate().
        agent->setDestination({-30, 0, 20});
        a->Navigate();
        ASSERT_TRUE(agent->destination());
        EXPECT_EQ(Vector3::distance(*agent->destination(), {c.distance, 0.25f, 0}) < 0.5f, c.engaged) << c.distance;
    }
}

TEST_F(DuelEdges, DamagePerSecondIsTheSameAtAnyFrameRate) {
    CastleMultiplayer* master = ann.castle(true);
    CastleMultiplayer* client = ann.castle(false);
    for (double fps : {30.0, 120.0}) {
        Unit* a = place(master, true, 0, {0, 0.25f, 10});
        Unit* b = place(client, false, 0, {1, 0.25f, 10});
        // The victim does no damage and has health to spare, so both units last through the two
        // seconds.
        b->damage = 0;
        b->health = 1000;
        a->transform().setPosition({0, 0.25f, 10});
        b->transform().setPosition({1, 0.25f, 10});
        int frames = int(2 * fps);
        for (int i = 0; i < frames; ++i)
            for (Player* p : {&ann, &bob}) p->app->tick(1.0 / fps);
        EXPECT_NEAR(1000 - b->health, 2 * a->damage, 0.02f * 2 * a->damage) << fps;
        // Both are left without health and cleared away, so the next frame rate starts with a
        // fresh pair.
        a->health = b->health = 0;
        rig.step(3);
    }
}

TEST_F(DuelEdges, WizardRaisesItsSkeletonsHalfASecondApartFromTheMasterCastle) {
    CastleMultiplayer* master = ann.castle(true);
    // The client's wizard: its skeletons still come from the master client's own controller.
    ann.castle(false)->SpawnUnit({20, 0.25f, 0}, false, 2);
    Unit* wizard = newest(ann);
    wizard->skeletonCount = 4;
    // Far longer than the four seconds watched, so a second round cannot mix with the first.
    wizard->skeletonDelay = 100;
    std::vector<double> raised;
    double started = -1, ended = -1;
    std::size_t before = ann.scene().findObjectsOfType<Unit>().size();
    for (int i = 0; i < 60 * 4 && ended < 0; ++i) {
        rig.step();
        double now = ann.app->time().time();
        if (started < 0 && wizard->spawning()) started = now;
        if (started >= 0 && ended < 0 && !wizard->spawning()) ended = now;
        std::size_t count = ann.scene().findObjectsOfType<Unit>().size();
        // New units join the end of the list, so the next skeleton is at the old count plus those
        // already seen. The loop also copes with several in one frame.
        while (before + raised.size() < count) {
            Unit* skeleton = ann.scene().findObjectsOfType<Unit>()[before + raised.size()];
            EXPECT_EQ(skeleton->unitType, "Skeleton");
            EXPECT_FALSE(skeleton->local) << "the wizard's side";
            raised.push_back(now);
        }
    }
    ASSERT_EQ(raised.size(), 4u);
    // The four are due 0.5, 1.0, 1.5 and 2.0 seconds after the start, each within one and a half
    // frames.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(raised[i] - started, 0.5 * double(i + 1), 1.5 / 60) << i;
    // The wizard goes on spawning for a second after the last skeleton at 2.0.
    EXPECT_NEAR(ended - started, 3.0, 1.5 / 60);

    wizard->SpawnSkeleton();
    Unit* skeleton = newest(ann);
    EXPECT_TRUE(sameRotation(skeleton->transform().rotation(),
                             master->transform().rotation() * Quaternion::angleAxis(-90, Vector3::up())));
    // Gives the new skeleton a few frames to reach the client.
    rig.step(5);
    bool seen = false;
    for (Unit* u : bob.scene().findObjectsOfType<Unit>())
        if (u->unitType == "Skeleton") seen = seen || (u->local && u->gameObject().tag() == "Client Unit");
    EXPECT_TRUE(seen) << "the client sees the skeletons as its own";
}

TEST_F(DuelEdges, TheClientGlidesWithinOneStreamIntervalOfTheMasterClient) {
    ann.castle(true)->SpawnUnit({-30, 0.25f, 0}, true, 0);
    // Held by reference because either unit may be destroyed while the duel runs on.
    platform::Ref<Unit> original = newest(ann);
    platform::Ref<Unit> copy;
    ASSERT_TRUE(rig.stepUntil([&] { return bool(copy = newest(bob)); }, 10));
    float firstUpdate = 0;
    ASSERT_TRUE(rig.stepUntil([&] { return (firstUpdate = copy->lastStreamTime()) > 0; }, 60));
    EXPECT_EQ(copy->estimatedSpeed(), 0) << "one update gives no speed";
    ASSERT_TRUE(rig.stepUntil([&] { return copy->lastStreamTime() > firstUpdate; }, 60));
    EXPECT_GT(copy->estimatedSpeed(), 0);
    float speed = original->getComponent<platform::NavMeshAgent>()->speed;
    float interval = 1.0f / float(ann.net().streamRate());
    // The link's own delay, a few frames, comes on top of the interval.
    float allowed = speed * (interval + 4.0f / 60);
    float worst = 0;
    for (int i = 0; i < 60 * 5 && original && copy; ++i) {
        rig.step();
        // Checked again after the step, which may have destroyed either unit.
        if (!original || !copy) break;
        if (copy->clientStarted)
            worst = std::max(worst, Vector3::distance(original->transform().position(), copy->transform().position()));
    }
    EXPECT_LE(worst, allowed);
    // Zero would mean that no moving pair was ever compared, and the limit above would then prove
    // nothing.
    EXPECT_GT(worst, 0);
}

}  // namespace
}  // namespace duel::test

namespace duel::test {
namespace {

TEST_F(DuelEdges, TheBeaconVaneTurnsTheNegativeWayAtItsSpeed) {
    platform::Ref<platform::GameObject> vane = ann.scene().find("Vane");
    ASSERT_TRUE(vane);
    Quaternion before = vane->transform().localRotation();
    rig.step(30);
    // Undoing the starting rotation leaves only the turn made since, whatever angle the vane began
    // at. Half a second at 45 degrees a second gives -22.5.
    Quaternion turn = before.inverse() * vane->transform().localRotation();
    EXPECT_NEAR(turn.eulerAngles().y, -45 * 0.5f, 0.01f);
}

}  // namespace
}  // namespace duel::test

namespace duel::test {
namespace {

class DuelControls : public DuelEdges {
protected:
    // A press on a ground point of ann's half, through her camera.
    void pressOwnGround() {
        auto* camera = platform::Camera::main(ann.scene());
        Vector3 s = camera->worldToScreenPoint({-20, 0, 5});
        pointAt(ann, {s.x, s.y});
        ann.app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        // Press and release get a step each, so every call takes two frames; the timing in the
        // warning test counts on that.
        rig.step();
        ann.app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        rig.step();
    }
    // Counts both sides as the master client sees them.
    int units() { return int(ann.scene().findObjectsOfType<Unit>().size()); }
};

TEST_F(DuelControls, TheBombButtonArmsOnlyALoadedBombAndAimingGoesOnUntilADrop) {
    CastleMultiplayer* own = ann.castle(true);
    own->bombProgress = 0.5f;
    own->PlaceBomb();
    EXPECT_FALSE(ann.ui()->bombRange->activeSelf()) << "loading";
    own->bombProgress = 1;
    own->PlaceBomb();
    // A second press while aiming must leave the aim on, not switch it off.
    own->PlaceBomb();
    EXPECT_TRUE(ann.ui()->bombRange->activeSelf()) << "aiming";
    rig.step(30);
    EXPECT_EQ(own->bombProgress, 1) << "no loading while aiming";
    // Enough gold for a unit, so that deploying nothing is due to the aim and not to an empty
    // purse.
    own->gold = 1000;
    pressOwnGround();
    EXPECT_EQ(units(), 0) << "a press while aiming drops the bomb, it deploys nothing";
    EXPECT_FALSE(ann.ui()->bombRange->activeSelf());
    // Loading starts again with the drop, so a little progress is already there after the steps of
    // the press.
    EXPECT_LT(own->bombProgress, 0.1f);
    EXPECT_EQ(own->gold, 1000);
    EXPECT_TRUE(ann.scene().find("Duel explosion"));
}

TEST_F(DuelControls, InTheTouchLayoutTheMoveSwitchKeepsTapsFromDeployingOrBombing) {
    // The touch layout is recognised by an object of this name in the scene.
    ann.scene().createObject("Mobile multiplayer");
    auto& touch = battle::MobileMultiplayerShared::shared(*ann.app);
    CastleMultiplayer* own = ann.castle(true);
    own->gold = 1000;
    // A tap deploys only with deploy mode on and the move switch off. Deploy mode stays on after
    // the last case, so in the bomb part below only the move switch changes.
    struct Case {
        bool deployMode, moveSwitch;
        int units;
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    for (const Case& c : cases) {
        touch.deployMode = c.deployMode;
        touch.selectionModeMove = c.moveSwitch;
        int before = units();
        pressOwnGround();
        EXPECT_EQ(units() - before, c.units) << c.deployMode << c.moveSwitch;
    }
    own->bombProgress = 1;
    own->PlaceBomb();
    touch.selectionModeMove = true;
    pressOwnGround();
    EXPECT_TRUE(ann.ui()->bombRange->activeSelf()) << "still aiming";
    touch.selectionModeMove = false;
    pressOwnGround();
    EXPECT_FALSE(ann.ui()->bombRange->activeSelf()) << "dropped";
}

TEST_F(DuelControls, TheFirstButtonIsOutlinedAndChoosingAnotherMovesTheOutline) {
    CastleMultiplayer* own = ann.castle(true);
    auto outlined = [&] {
        std::vector<bool> on;
        for (const battle::Troop& t : own->troops) on.push_back(t.button->getComponent<platform::Outline>()->enabled);
        return on;
    };
    EXPECT_EQ(outlined(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(own->troops[1].button->getComponentInChildren<platform::Text>()->text,
              "Price: 150\n Damage: 10\n Health: 60");
    // Calls the button's handler directly, without a pointer event.
    own->troops[2].button->getComponent<platform::Button>()->onClick.invoke(*ann.app);
    EXPECT_EQ(outlined(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(own->selectedUnit, 2);
}

TEST_F(DuelControls, ASecondPressWithoutGoldDoesNotLengthenTheWarning) {
    CastleMultiplayer* own = ann.castle(true);
    // Stops the repeating income, so the gold stays at 10, below the price.
    own->cancelInvoke();
    own->gold = 10;
    pressOwnGround();
    EXPECT_TRUE(ann.ui()->goldWarning->activeSelf());
    rig.step(60);
    pressOwnGround();
    rig.step(60);
    // By now 123 frames have passed since the first press and 61 since the second. A warning of
    // two seconds is over if the first press timed it, and would still show if the second had
    // started it afresh.
    EXPECT_FALSE(ann.ui()->goldWarning->activeSelf()) << "gone 2 s after the first press";
    EXPECT_EQ(own->gold, 10);
    EXPECT_EQ(units(), 0);
}

}  // namespace
}  // namespace duel::test

namespace duel::test {
namespace {

TEST_F(DuelControls, ABoxSelectsOwnUnitsOnlyAndASecondaryPressSendsThem) {
    CastleMultiplayer* own = ann.castle(true);
    Unit* mine = place(own, true, 0, {-10, 0.25f, 0});
    Unit* theirs = place(ann.castle(false), false, 0, {-10, 0.25f, 3});
    mine->transform().setPosition({-10, 0.25f, 0});
    theirs->transform().setPosition({-10, 0.25f, 3});
    own->ChangeSelectionMode();
    ASSERT_TRUE(own->selectionMode);
    auto* camera = platform::Camera::main(ann.scene());
    Vector3 a = camera->worldToScreenPoint({-14, 0, -6}), b = camera->worldToScreenPoint({-6, 0, 6});
    // Which corner is left or lower on the screen depends on the camera, so the box takes the
    // smaller and larger of each coordinate, and 40 more on every side to take in both units.
    pointAt(ann, {std::min(a.x, b.x) - 40, std::min(a.y, b.y) - 40});
    ann.app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    rig.step();
    pointAt(ann, {std::max(a.x, b.x) + 40, std::max(a.y, b.y) + 40});
    // The box is drawn while the button is held; units are selected when it is released below.
    rig.step();
    EXPECT_TRUE(ann.ui()->selectionBox->gameObject().activeSelf());
    ann.app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    rig.step();
    EXPECT_FALSE(ann.ui()->selectionBox->gameObject().activeSelf());
    EXPECT_TRUE(mine->selected);
    EXPECT_FALSE(theirs->selected);
    EXPECT_EQ(ann.scene().findObjectsOfType<Unit>().size(), 2u) << "no unit deployed in selection mode";

    Vector3 s = camera->worldToScreenPoint({-20, 0, 10});
    pointAt(ann, {s.x, s.y});
    // Button 1 is the secondary one, which sends the selected units to the ground under the
    // pointer.
    ann.app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 1});
    rig.step();
    ann.app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = 1});
    EXPECT_NEAR(Vector3::distance(mine->clickedPosition, {-20, 0, 10}), 0, 0.1f);
    EXPECT_TRUE(theirs->clickedPosition.sqrMagnitude() < 1e-10f);
    // Leaving selection mode also drops the selection and hides the target marker.
    own->ChangeSelectionMode();
    EXPECT_FALSE(mine->selected);
    EXPECT_FALSE(ann.ui()->boxSelectTarget->activeSelf());
}

}  // namespace
}  // namespace duel::test
