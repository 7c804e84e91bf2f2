/*
 * Checks how a player's click becomes a walking order for a selected unit, and when that order
 * ends. A small battle scene is built, a world point is projected to the screen, and the click is
 * posted as pointer input before the world runs the frames that consume it. The tests then compare
 * what the unit, the marker, the commander and the navigation agent hold afterwards. For arrival,
 * units are placed by hand on either side of the limit instead of being left to walk there.
 */
#include "battle/castle.h"
#include "battle/character_manager.h"
#include "battle/mobile.h"
#include "battle/unit_builder.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/camera.h"

using namespace platform;
using battle::Character;
using battle::test::addUnit;
using battle::test::agentOf;
using battle::test::BattleWorld;

namespace {

// Ground, a wall and an enemy under a camera looking down the field, and an inactive marker.
class Field {
public:
    // The ground box is 1 high and centred at y -0.5, so its top lies at y 0, the height the
    // ground clicks aim at. The wall fills x 5 to 7, y 0 to 2 and z 5 to 7, which makes {6, 1, 5}
    // the middle of the face turned towards the camera.
    Field() {
        GameObject& ground = world.object("Ground", {0, -0.5f, 0}, "Battle ground");
        ground.addComponent<BoxCollider>().size = {100, 1, 100};
        GameObject& wall = world.object("Wall", {6, 1, 6}, "Enemy Castle");
        wall.addComponent<BoxCollider>().size = {2, 2, 2};
        wall.addComponent<battle::Castle>().lives = 100;
        GameObject& enemy = world.object("Enemy", {-6, 0, 6}, "Enemy");
        enemy.addComponent<CapsuleCollider>().center = {0, 1, 0};
        GameObject& camera = world.object("Camera", {0, 30, -30}, "MainCamera");
        camera.transform().setRotation(Quaternion::lookRotation(Vector3{0, -30, 30}));
        camera.addComponent<Camera>();
        // Starts inactive, so finding it active after a click shows that the order was accepted.
        world.object("target").setActive(false);
        knight = &addUnit(world, "Knight", {.stoppingDistance = 1.5f});
        world.run(1);
    }

    // Points the pointer at a world point and presses `button` for one frame.
    void click(Vector3 at, int button) {
        Vector3 screen = Camera::main(world.scene())->worldToScreenPoint(at);
        world.app->input().post({.kind = InputEvent::Kind::PointerMove, .position = {screen.x, screen.y}});
        // Press and release go into separate frames, so the press is handled before the button
        // comes up again.
        world.app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = button});
        world.run(1);
        world.app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = button});
        world.run(1);
    }

    BattleWorld world;
    Character* knight;
};

}  // namespace

TEST(MoveOrder, IsTakenOnlyOnTheGroundFromTheRightInput) {
    // Each refused row differs from an accepted row in a single input, so a failure points at the
    // one condition that was ignored.
    struct Case {
        const char* name;
        Vector3 at;
        int button;
        bool selected, touchLayout, selectionModeMove, taken;
    } cases[] = {
        {"right button on the ground", {2, 0, 10}, 1, true, false, false, true},
        {"unit not selected", {2, 0, 10}, 1, false, false, false, false},
        {"on a castle part", {6, 1, 5}, 1, true, false, false, false},
        {"on a unit", {-6, 1, 6}, 1, true, false, false, false},
        {"primary button on a desktop", {2, 0, 10}, 0, true, false, false, false},
        {"tap in move mode", {2, 0, 10}, 0, true, true, true, true},
        {"tap outside move mode", {2, 0, 10}, 0, true, true, false, false},
        {"right button in the touch layout", {2, 0, 10}, 1, true, true, true, false},
    };
    for (const Case& c : cases) {
        Field f;
        if (c.touchLayout) f.world.object("Mobile");
        battle::Mobile::shared(*f.world.app).selectionModeMove = c.selectionModeMove;
        f.knight->selected = c.selected;
        f.click(c.at, c.button);
        EXPECT_EQ(f.knight->isGoingToClickedPos(), c.taken) << c.name;
        Ref<GameObject> marker = f.world.scene().findByPath("target");
        EXPECT_EQ(marker->activeSelf(), c.taken) << c.name;
        if (!c.taken) continue;
        const auto& commander = battle::CharacterManager::shared(*f.world.app);
        // The point has been to screen coordinates and back, so it is compared within 0.01 and not
        // exactly.
        EXPECT_NEAR(Vector3::distance(commander.clickedPos, c.at), 0, 1e-2f) << c.name;
        EXPECT_NEAR(Vector3::distance(marker->transform().position(), c.at), 0, 1e-2f) << c.name;
        ASSERT_TRUE(agentOf(*f.knight).destination()) << c.name;
        EXPECT_NEAR(Vector3::distance(*agentOf(*f.knight).destination(), c.at), 0, 1e-2f) << c.name;
        EXPECT_EQ(f.knight->gameObject().getComponent<AudioSource>()->clip.name, "run") << c.name;
    }
}

TEST(MoveOrder, PassesEnemiesUntilWithinStoppingDistancePlusOne) {
    Field f;
    Character& enemy = addUnit(f.world, "Foe", {.tag = "Enemy", .position = {1, 0, 0}, .lives = 50});
    f.knight->damage = 10;
    f.knight->selected = true;
    // With a target picked before the click, unchanged enemy lives show that the order holds the
    // knight back, not that it had nobody to fight.
    f.knight->findCurrentTarget();
    f.click({0, 0, 10}, 1);
    f.world.runFor(0.5);
    EXPECT_EQ(enemy.lives, 50) << "no fighting on the way";
    // The stopping distance is 1.5, so arrival lies at 2.5 from the clicked point at z 10. At z
    // 7.4 the knight is 2.6 away and still under way; at 7.6 it is 2.4 away and has arrived.
    f.knight->transform().setPosition({0, 0, 7.4f});
    f.world.run(1);
    EXPECT_TRUE(f.knight->isGoingToClickedPos()) << "2.6 from the point: not yet arrived";
    f.knight->transform().setPosition({0, 0, 7.6f});
    f.world.run(1);
    EXPECT_FALSE(f.knight->isGoingToClickedPos());
    // Only 1 from the foe and with the order finished, the knight must fight again.
    f.knight->transform().setPosition({0, 0, 0});
    f.world.runFor(0.5);
    EXPECT_LT(enemy.lives, 50);
}

TEST(MoveOrder, ALongReachUnitWalksOnToWithinThreeOfThePoint) {
    Field f;
    // Its own stopping distance plus one would be 11, and the unit would count as arrived when it
    // is 6 from the point. The order lowers the agent's value to 2, so arrival lies at 3: at z
    // -7.1 it is 3.1 away and walks on, at -6.5 it is 2.5 away and done.
    Character& archer = addUnit(f.world, "Archer",
                                {.position = {0, 0, -10}, .minAttackDistance = 14, .stoppingDistance = 10});
    f.world.run(1);
    archer.selected = true;
    f.click({0, 0, -4}, 1);
    EXPECT_EQ(agentOf(archer).stoppingDistance, 2);
    EXPECT_TRUE(archer.isGoingToClickedPos()) << "6 from the point, well inside its reach";
    archer.transform().setPosition({0, 0, -7.1f});
    f.world.run(1);
    EXPECT_TRUE(archer.isGoingToClickedPos());
    archer.transform().setPosition({0, 0, -6.5f});
    f.world.run(1);
    EXPECT_FALSE(archer.isGoingToClickedPos());
    f.world.run(1);
    // The lowered value must not outlast the order, or the archer would go on closing in to 2 in
    // later fights.
    EXPECT_EQ(agentOf(archer).stoppingDistance, 10);
}
