/*
 * Flies arrows in a small physics world and checks what each contact does, how the arrow turns in
 * flight and when it is removed. loose() spawns an arrow from a template, sets its owner, runs its
 * first frame and then sets its velocity; block() puts tagged boxes in its way. Tests hold the
 * shot through a Ref, which turns empty once the arrow is gone, so removal can be tested. The last
 * test uses the App's own content instead and lets a complete archer shoot.
 */
#include <optional>
#include <string>
#include <vector>

#include "battle/archer.h"
#include "battle/archery_types.h"
#include "battle/arrow.h"
#include "battle/battle_types.h"
#include "battle/battle_world.h"
#include "battle/character.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

using namespace platform;
using battle::Arrow;
using battle::test::BattleWorld;

namespace {

// Both templates use trigger boxes, so a hit is reported without pushing either object. "Straight
// arrow" switches gravity off and keeps its speed, which makes its travel easy to work out;
// "Falling arrow" leaves that field at its default and drops.
const std::map<std::string, std::string> arrowTemplates = {
    {"Straight arrow", R"({ "name": "Straight arrow", "components": [
        { "type": "Rigidbody", "fields": { "mass": 1, "useGravity": false } },
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [0.1, 0.1, 0.8] } },
        { "type": "Arrow" } ] })"},
    {"Falling arrow", R"({ "name": "Falling arrow", "components": [
        { "type": "Rigidbody", "fields": { "mass": 1 } },
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [0.1, 0.1, 0.8] } },
        { "type": "Arrow" } ] })"},
};

void registerArchery(TypeRegistry& types) {
    if (!types.find("archer")) battle::registerArcheryTypes(types);
}

// A loosed arrow, past its first frame, flying at `velocity`.
Arrow& loose(BattleWorld& world, const std::string& tmpl, Vector3 at, Vector3 velocity,
             const std::optional<std::string>& ownerTag) {
    registerArchery(world.app->types());
    GameObject& o = world.scene().instantiate(world.templateNamed(tmpl), at, Quaternion::identity());
    auto& arrow = *o.getComponent<Arrow>();
    // The owner stands 50 behind the origin, clear of the line of flight, and is set before the
    // first frame. Without a tag arrowOwner stays unset.
    if (ownerTag) arrow.arrowOwner = world.object("Owner", {0, 0, -50}, *ownerTag);
    world.run(1);
    o.getComponent<Rigidbody>()->setVelocity(velocity);
    return arrow;
}

GameObject& block(BattleWorld& world, const std::string& name, Vector3 at, const std::string& tag) {
    GameObject& o = world.object(name, at, tag);
    // A block at z = 4 spans 3.5 to 4.5, so a shot coming along +z meets its near face at 3.5.
    o.addComponent<BoxCollider>().size = {1, 2, 1};
    return o;
}

// Records the trigger contacts its object takes part in.
class ContactProbe : public Behaviour {
public:
    int contacts = 0;
    void onTriggerEnter(Collider&) override { ++contacts; }
};

}  // namespace

// An arrow sticks in the side its owner does not belong to, and in either side when it has no
// owner. At 10 per second it covers about 8 in 0.8 s, so one that ignores the target at z = 4 ends
// beyond 7.
TEST(ArrowContact, SticksIntoTheOtherSideVanishesOnTheGroundAndFliesOnOtherwise) {
    enum class Outcome { Sticks, Removed, FliesOn };
    struct Case {
        std::optional<std::string> ownerTag;
        std::string hitTag;
        Outcome outcome;
    } cases[] = {
        {"Knight", "Enemy", Outcome::Sticks},          {"Knight", "Knight", Outcome::FliesOn},
        {"Enemy", "Knight", Outcome::Sticks},          {"Enemy", "Enemy", Outcome::FliesOn},
        {std::nullopt, "Knight", Outcome::Sticks},     {std::nullopt, "Enemy", Outcome::Sticks},
        {"Knight", "Battle ground", Outcome::Removed}, {"Enemy", "Battle ground", Outcome::Removed},
        {"Knight", "Enemy Castle", Outcome::FliesOn},  {"Knight", "Untagged", Outcome::FliesOn},
    };
    for (const Case& c : cases) {
        std::string name = c.ownerTag.value_or("no owner") + " into " + c.hitTag;
        BattleWorld world(arrowTemplates);
        GameObject& target = block(world, "Target", {0, 1, 4}, c.hitTag);
        Arrow& arrow = loose(world, "Straight arrow", {0, 1, 0}, {0, 0, 10}, c.ownerTag);
        Ref<GameObject> shot = arrow.gameObject();
        world.runFor(0.8);
        ASSERT_EQ(bool(shot), c.outcome != Outcome::Removed) << name;
        if (c.outcome == Outcome::Removed) continue;
        auto* body = shot->getComponent<Rigidbody>();
        Transform* parent = shot->transform().parent();
        if (c.outcome == Outcome::FliesOn) {
            EXPECT_FALSE(parent) << name;
            EXPECT_GT(shot->transform().position().z, 7) << name;
            EXPECT_FALSE(body->isKinematic) << name;
            continue;
        }
        EXPECT_EQ(parent, &target.transform()) << name;
        EXPECT_TRUE(body->isKinematic) << name;
        EXPECT_EQ(body->velocity(), Vector3::zero()) << name;
        Vector3 stuck = shot->transform().position();
        // The arrow is 0.8 long, so its centre is about 0.4 short of the near face on first touch;
        // the tolerance also leaves room for the distance covered in a physics step.
        EXPECT_NEAR(stuck.z, 3.5f, 0.6f) << name;
        // Moving the target shows that the arrow hangs on it: as a child with a kinematic body it
        // must shift by the same 6 and stay there over the next frames.
        target.transform().setPosition({6, 1, 4});
        world.run(3);
        EXPECT_NEAR(Vector3::distance(shot->transform().position(), stuck + Vector3{6, 0, 0}), 0, 1e-4f)
            << name;
    }
}

TEST(ArrowContact, PassesItsOwnSideAndSticksInTheFirstEnemy) {
    BattleWorld world(arrowTemplates);
    GameObject& friendOnTheWay = block(world, "Friend", {0, 1, 3}, "Knight");
    // The probe proves that the arrow touched the friend; an arrow that missed the box would reach
    // the first enemy just the same.
    auto& probe = friendOnTheWay.addComponent<ContactProbe>();
    GameObject& first = block(world, "First enemy", {0, 1, 6}, "Enemy");
    GameObject& second = block(world, "Second enemy", {0, 1, 8}, "Enemy");
    Ref<GameObject> shot = loose(world, "Straight arrow", {0, 1, 0}, {0, 0, 12}, "Knight").gameObject();
    world.runFor(1);
    EXPECT_EQ(probe.contacts, 1) << "the arrow went through its own side";
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->transform().parent(), &first.transform());
    EXPECT_NE(shot->transform().parent(), &second.transform());
}

TEST(ArrowFlight, PointsAlongItsVelocity) {
    BattleWorld world(arrowTemplates);
    // The start velocity has a sideways and an upward part, so the arrow must turn both ways;
    // gravity then takes the climb of 4 through zero within the 40 frames.
    Ref<GameObject> shot = loose(world, "Falling arrow", {0, 10, 0}, {3, 4, 10}, "Knight").gameObject();
    for (int i = 0; i < 40; ++i) {
        world.run(1);
        Vector3 v = shot->getComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(Vector3::distance(shot->transform().forward(), v.normalized()), 0, 1e-3f)
            << "frame " << i;
    }
    EXPECT_LT(shot->getComponent<Rigidbody>()->velocity().y, 0) << "it has turned downward";
}

TEST(ArrowLifetime, RemovedFiveSecondsAfterItsFirstFrameFlyingOrStuck) {
    for (bool stuck : {false, true}) {
        BattleWorld world(arrowTemplates);
        if (stuck) block(world, "Enemy", {0, 1, 2}, "Enemy");
        registerArchery(world.app->types());
        GameObject& o = world.scene().instantiate(world.templateNamed("Straight arrow"), {0, 1, 0}, {});
        Ref<GameObject> shot = o;
        o.getComponent<Arrow>()->arrowOwner = world.object("Owner", {}, "Knight");
        o.getComponent<Rigidbody>()->setVelocity({0, 0, 5});
        world.run(1);  // its first frame
        // The clock is read after that frame, as the five seconds count from it. The loop below
        // stops between 1.5 and 0.5 frames before the mark, where the arrow must still exist;
        // three more frames carry it past.
        double firstFrame = world.app->time().time();
        while (world.app->time().time() < firstFrame + 5 - 1.5 * BattleWorld::frame) world.run(1);
        ASSERT_TRUE(shot) << stuck;
        EXPECT_EQ(shot->transform().parent() != nullptr, stuck);
        world.run(3);
        EXPECT_FALSE(shot) << stuck;
    }
}

TEST(ArrowLifetime, AStuckArrowGoesWithItsUnit) {
    BattleWorld world(arrowTemplates);
    GameObject& enemy = block(world, "Enemy", {0, 1, 2}, "Enemy");
    Ref<GameObject> shot = loose(world, "Straight arrow", {0, 1, 0}, {0, 0, 10}, "Knight").gameObject();
    world.runFor(0.5);
    ASSERT_TRUE(shot && shot->transform().parent());
    // destroy takes effect by the next frame, and the arrow goes too because it is a child of the
    // enemy.
    world.scene().destroy(enemy);
    world.run(1);
    EXPECT_FALSE(shot);
}

// The archer templates of both sides with the real arrow: shot from the bow, over a friend, into the foe.
TEST(ArcherTemplates, ShootOverTheirOwnSideIntoTheEnemy) {
    struct Case {
        const char* archer;
        const char* friendUnit;
        const char* foe;
    } cases[] = {{"Archer", "Knight", "Enemy knight"}, {"Enemy archer", "Enemy knight", "Knight"}};
    for (const Case& c : cases) {
        App::Options options;
        options.registerTypes = [](TypeRegistry& types) {
            battle::registerTypes(types);
            registerArchery(types);
        };
        App app(options);
        Scene& scene = app.scene();
        GameObject& shooter = scene.instantiate(app.content().findTemplate(c.archer), {}, {});
        GameObject& mate = scene.instantiate(app.content().findTemplate(c.friendUnit), {0, 0, 4.5f}, {});
        GameObject& foe = scene.instantiate(app.content().findTemplate(c.foe), {0, 0, 9}, {});
        // Friend and foe do no damage, so neither can kill the other before the arrow arrives.
        for (auto* unit : {&mate, &foe}) unit->getComponent<battle::Character>()->damage = 0;
        auto& probe = mate.addComponent<ContactProbe>();
        auto* a = shooter.getComponent<battle::archer>();
        ASSERT_TRUE(a && a->arrow && a->arrowSpawner && a->animationArrow) << c.archer;
        // The spawner must belong to this very instance; a reference to some other object would
        // still pass the check above.
        EXPECT_TRUE(a->arrowSpawner->transform().isChildOf(shooter.transform())) << c.archer;
        Ref<GameObject> shot;
        for (int i = 0; i < 60 * 3 && !shot; ++i) {
            app.tick(BattleWorld::frame);
            shot = a->lastArrow();
        }
        ASSERT_TRUE(shot) << c.archer;
        EXPECT_EQ(shot->getComponent<Arrow>()->arrowOwner.get(), &shooter) << c.archer;
        for (int i = 0; i < 60 && !shot->transform().parent(); ++i) app.tick(BattleWorld::frame);
        EXPECT_EQ(probe.contacts, 1) << c.archer << ": flew through its own side";
        EXPECT_EQ(shot->transform().parent(), &foe.transform()) << c.archer;
    }
}
