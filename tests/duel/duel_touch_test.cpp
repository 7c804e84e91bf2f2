// The duel's touch-control layout on two devices, driven by touches on its buttons and the ground.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "battle/cam_controller.h"
#include "duel/lobby.h"
#include "duel/mobile_multiplayer.h"
#include "duel/unit.h"
#include "duel_rig.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/camera.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "settings/settings.h"

namespace duel::test {
namespace {

using platform::InputEvent;
using platform::TouchPhase;
using platform::Vector2;
using platform::Vector3;

const char* const deployButton = "Canvas/Buttons/Deploy units button";
const char* const switchButton = "Canvas/Buttons/Switch selection mode button";
const char* const selectionButton = "Canvas/Game panel/Selection button";

// True below a length of 1e-5; used on clickedPosition, where zero stands for no order received.
bool isZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }

// The switches are shared within one app, so ann and bob each have their own set.
battle::MobileMultiplayerShared& modes(Player& p) { return MobileMultiplayer::shared(*p.app); }
MobileMultiplayer* touchLayout(Player& p) { return p.scene().findObjectOfType<MobileMultiplayer>(); }
// Looks at the whole chain of parents, so a button counts as hidden when its panel is. A path that
// is not found also gives false, so a renamed object makes the "not shown" checks pass.
bool shown(Player& p, const std::string& path) {
    platform::Ref<platform::GameObject> o = p.scene().findByPath(path);
    return o && o->activeInHierarchy();
}

// The widget's position serves directly as the touch position. A missing widget records a failure
// and gives (0, 0), and the test runs on from there.
Vector2 widget(Player& p, const std::string& path) {
    platform::Ref<platform::GameObject> o = p.scene().findByPath(path);
    EXPECT_TRUE(o) << path;
    Vector3 c = o ? o->getComponent<platform::RectTransform>()->position() : Vector3{};
    return {c.x, c.y};
}

Vector2 screenOf(Player& p, Vector3 world) {
    Vector3 s = platform::Camera::main(p.scene())->worldToScreenPoint(world);
    return {s.x, s.y};
}

// A ground point on the player's own half.
Vector3 ownGround(Player& p, float z) {
    // The sign of the castle's x picks the half, 20 units out from the middle; z is left to the
    // caller.
    float side = p.castle(true)->transform().position().x < 0 ? -1.0f : 1.0f;
    return {side * 20, 0, z};
}

// Ann starts the room and takes both into the touch layout of the duel, bob joins it.
void startMobileDuel(DuelRig& rig, Player& ann, Player& bob) {
    DuelRig::battle(ann);
    // A failed ASSERT here leaves only this helper, not the test that called it, so later failures
    // may just follow from this one.
    ASSERT_TRUE(rig.stepUntil([&] { return ann.scene().findObjectOfType<Lobby>() != nullptr; }));
    // Set while ann is still in the lobby, before bob joins, because the scene chosen here is the
    // one both are taken into.
    ann.scene().findObjectOfType<Lobby>()->gameScene = "Duel Game Mobile";
    ASSERT_TRUE(rig.stepUntil([&] { return ann.castle(true) != nullptr; }));
    DuelRig::battle(bob);
    // The two devices need not be ready in the same frame, so the wait ends only when both castles
    // have their interface and the layout exists on each.
    ASSERT_TRUE(rig.stepUntil([&] {
        for (Player* p : {&ann, &bob}) {
            CastleMultiplayer* own = p->castle(true);
            CastleMultiplayer* other = p->castle(false);
            if (!own || !other || !own->gameUI || !other->gameUI || !touchLayout(*p)) return false;
        }
        return true;
    })) << "both castles initialised in the touch layout on both devices";
    ASSERT_EQ(ann.sceneName(), "Duel Game Mobile");
    ASSERT_EQ(bob.sceneName(), "Duel Game Mobile");
    rig.step();
}

class DuelTouch : public ::testing::Test {
protected:
    void SetUp() override {
        startMobileDuel(rig, ann, bob);
        // A fixed speed makes the camera distances below exact: 10 per second for 30 frames at 60
        // per second is 5 units.
        for (Player* p : {&ann, &bob}) battle::CamController::shared(*p->app).movespeed = 10;
        // The buttons show once the start banner has gone.
        ASSERT_TRUE(
            rig.stepUntil([&] { return shown(ann, "Canvas/Buttons") && shown(bob, "Canvas/Buttons"); }));
    }

    // Always finger 0, so a touch must end before the next one begins.
    void touch(Player& p, TouchPhase phase, Vector2 at) {
        p.app->input().post({.kind = InputEvent::Kind::Touch, .position = at, .finger = 0, .phase = phase});
    }
    // Began and Ended get a frame each, so the press is handled before the lift, and the effects
    // of the tap can be checked on return.
    void tap(Player& p, Vector2 at) {
        touch(p, TouchPhase::Began, at);
        rig.step();
        touch(p, TouchPhase::Ended, at);
        rig.step();
    }
    // The position is looked up at the time of the tap, so the widget must exist by then.
    void tap(Player& p, const std::string& widgetPath) { tap(p, widget(p, widgetPath)); }

    // An own unit on the master client, standing where it is put, and its copy on the player's device.
    Unit* ownUnit(Player& p, Vector3 at) {
        // For ann the result is the master client's unit itself; for bob it is the networked copy,
        // found by its id once it arrives.
        bool master = &p == &ann;
        CastleMultiplayer* castle = ann.castle(master);
        castle->SpawnUnit(at, master, 0);
        // Taken before a frame runs, while the unit just spawned is still the last in the list.
        Unit* onMaster = ann.scene().findObjectsOfType<Unit>().back();
        onMaster->getComponent<platform::NavMeshAgent>()->enabled = false;
        if (master) return onMaster;
        int id = onMaster->getComponent<platform::net::NetworkView>()->id();
        Unit* copy = nullptr;
        EXPECT_TRUE(rig.stepUntil([&] {
            platform::net::NetworkView* v = bob.net().findView(id);
            copy = v ? v->getComponent<Unit>() : nullptr;
            return copy != nullptr;
        }));
        return copy;
    }
    // The master client's unit behind a unit of either device.
    Unit* onMaster(Player& p, Unit* unit) {
        // Counterpart of ownUnit: orders are checked on this unit, since the master client is
        // where they take effect.
        if (&p == &ann) return unit;
        int id = unit->getComponent<platform::net::NetworkView>()->id();
        return ann.net().findView(id)->getComponent<Unit>();
    }

    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

TEST_F(DuelTouch, DeployAndSelectionModesExcludeEachOtherAndTheCameraRestsInEither) {
    // The rows are one sequence, each starting from the state the row before left. The last row
    // ends with both modes off, so bob's round starts as clean as ann's.
    struct Step {
        const char* press;
        bool deployMode, selectionMode, camEnabled;
    } steps[] = {
        {deployButton, true, false, false},    {selectionButton, false, true, false},
        {deployButton, true, false, false},    {deployButton, false, false, true},
        {selectionButton, false, true, false}, {selectionButton, false, false, true},
    };
    for (Player* p : {&ann, &bob}) {
        for (const Step& s : steps) {
            tap(*p, s.press);
            SCOPED_TRACE(std::string(p == &ann ? "ann " : "bob ") + s.press);
            EXPECT_EQ(modes(*p).deployMode, s.deployMode);
            EXPECT_EQ(p->castle(true)->selectionMode, s.selectionMode);
            EXPECT_EQ(modes(*p).camEnabled, s.camEnabled);
            // Only green is compared: it is 0 in the red tint and 1 in the normal colour.
            platform::Color deployColour =
                p->scene().findByPath(deployButton)->getComponent<platform::Image>()->color;
            EXPECT_EQ(deployColour.g, s.deployMode ? 0 : 1) << "red exactly in deploy mode";
        }
    }
}

TEST_F(DuelTouch, CameraButtonsMoveTheCameraOnEitherDeviceOnlyWhileBothModesAreOff) {
    // Opposite directions cancel, and a diagonal keeps full speed on both axes, so left and up for
    // 0.5 s gives (-5, 5) and not a shortened vector.
    struct Case {
        const char* what;
        const char* enterMode;  // pressed before and after, to enter and leave the mode
        std::vector<const char*> held;
        Vector2 moved;  // along the camera's own right and up axes, after 0.5 s at 10 per second
    } cases[] = {
        {"right", nullptr, {"Camera right"}, {5, 0}},
        {"left and right cancel", nullptr, {"Camera left", "Camera right"}, {0, 0}},
        {"left and up go diagonally", nullptr, {"Camera left", "Camera up"}, {-5, 5}},
        {"down", nullptr, {"Camera down"}, {0, -5}},
        {"resting in deploy mode", deployButton, {"Camera right"}, {0, 0}},
        {"resting in selection mode", selectionButton, {"Camera up"}, {0, 0}},
    };
    for (Player* p : {&ann, &bob}) {
        MobileMultiplayer* layout = touchLayout(*p);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p == &ann ? "ann: " : "bob: ") + c.what);
            if (c.enterMode) tap(*p, c.enterMode);
            platform::Transform& camera = platform::Camera::main(p->scene())->transform();
            // Taken after the mode is entered, so only movement during the hold is measured.
            Vector3 start = camera.position();
            // Held through the buttons' own press handlers: one finger holds one button.
            for (const char* button : c.held) {
                // Drops the seven characters of "Camera " and lowers the rest: "Camera right"
                // becomes "right", the spelling the handler expects.
                std::string direction = std::string(button).substr(7);
                for (char& ch : direction) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                layout->MoveCameraButtonDown(direction);
            }
            rig.step(30);
            // All four are released, held or not, so no direction carries over into the next case.
            for (const char* direction : {"left", "right", "up", "down"})
                layout->MoveCameraButtonUp(direction);
            Vector3 d = camera.position() - start;
            // Measured along the camera's own axes, since a tilted camera's right and up are not
            // the world's.
            EXPECT_NEAR(Vector3::dot(d, camera.right()), c.moved.x, 0.05f);
            EXPECT_NEAR(Vector3::dot(d, camera.up()), c.moved.y, 0.05f);
            // The second tap on the same button leaves the mode, which must bring the camera back
            // on.
            if (c.enterMode) tap(*p, c.enterMode);
            EXPECT_TRUE(modes(*p).camEnabled);
        }
    }
}

TEST_F(DuelTouch, AFingerOnAnArrowButtonMovesTheCameraUntilItLifts) {
    Vector2 at = widget(bob, "Canvas/Buttons/Camera right");
    platform::Transform& camera = platform::Camera::main(bob.scene())->transform();
    Vector3 start = camera.position();
    touch(bob, TouchPhase::Began, at);
    rig.step(30);
    touch(bob, TouchPhase::Ended, at);
    // If the lift were missed, these 30 frames would add another 5 units and take the total to
    // about 10.
    rig.step(30);
    // Wider than in the test above, because starting or stopping a frame late shifts the result by
    // 10 / 60, about 0.17.
    EXPECT_NEAR(Vector3::dot(camera.position() - start, camera.right()), 5, 0.2f);
    EXPECT_FALSE(touchLayout(bob)->moveRight);
}

TEST_F(DuelTouch, ADirectionOtherThanTheFourChangesNoFlag) {
    MobileMultiplayer* layout = touchLayout(ann);
    // The match is exact: a capital letter, an empty text, an unknown word and a trailing space
    // are each ignored.
    for (const char* text : {"Right", "", "forward", "right "}) layout->MoveCameraButtonDown(text);
    EXPECT_FALSE(layout->moveRight || layout->moveLeft || layout->moveUp || layout->moveDown);
}

TEST_F(DuelTouch, TheSwitchShowsOnlyInSelectionModeAndShowsItsChoice) {
    for (Player* p : {&ann, &bob}) {
        rig.step();
        EXPECT_FALSE(shown(*p, switchButton));
        tap(*p, selectionButton);
        EXPECT_TRUE(shown(*p, switchButton));
        tap(*p, switchButton);
        EXPECT_TRUE(modes(*p).selectionModeMove);
        auto* image = p->scene().findByPath(switchButton)->getComponent<platform::Image>();
        // The sprite shows the choice now in force, not the one the next tap would bring.
        EXPECT_EQ(image->sprite, touchLayout(*p)->moveUnits);
        tap(*p, switchButton);
        EXPECT_EQ(image->sprite, touchLayout(*p)->selectUnits);
        // Deploy is tapped with selection mode still on, so this also covers one mode pushing out
        // the other, now with the switch on screen.
        tap(*p, deployButton);
        EXPECT_FALSE(p->castle(true)->selectionMode);
        EXPECT_FALSE(shown(*p, switchButton)) << "deploy mode left selection mode";
    }
}

TEST_F(DuelTouch, TheTouchButtonsHideWhileTheSettingsMenuIsOpenAndOnceTheBattleHasEnded) {
    platform::Ref<platform::GameObject> menu = settings::Settings::shared(*ann.app).settingsMenu;
    ASSERT_TRUE(menu);
    // Opened through the object itself; the frame after it lets the layout notice and hide its
    // buttons.
    menu->setActive(true);
    rig.step();
    EXPECT_FALSE(shown(ann, "Canvas/Buttons"));
    menu->setActive(false);
    rig.step();
    EXPECT_TRUE(shown(ann, "Canvas/Buttons"));
    // Called on ann alone, yet bob's panel must go as well, so the end of the battle has to travel
    // over the network.
    ann.castle(true)->EndBattle(true);
    ASSERT_TRUE(
        rig.stepUntil([&] { return !shown(ann, "Canvas/Game panel") && !shown(bob, "Canvas/Game panel"); }));
    // One more frame for the layouts to react to the panels having gone.
    rig.step();
    EXPECT_FALSE(shown(ann, "Canvas/Buttons"));
    EXPECT_FALSE(shown(bob, "Canvas/Buttons"));
}

TEST_F(DuelTouch, TheMoveSwitchTurnsTapsIntoOrdersAndWithItOffATapDrawsABox) {
    for (Player* p : {&ann, &bob}) {
        SCOPED_TRACE(p == &ann ? "ann, the master client" : "bob, the client");
        Unit* unit = ownUnit(*p, ownGround(*p, 0) + Vector3{0, 0.25f, 0});
        Unit* master = onMaster(*p, unit);
        tap(*p, selectionButton);
        // Selected directly, so that the order is tested apart from the box.
        unit->selected = true;
        tap(*p, switchButton);
        ASSERT_TRUE(modes(*p).selectionModeMove);

        Vector3 target = ownGround(*p, 8);
        touch(*p, TouchPhase::Began, screenOf(*p, target));
        rig.step();
        // Checked between Began and Ended, the only time a box could be showing.
        EXPECT_FALSE(p->ui()->selectionBox->gameObject().activeSelf()) << "no box in move mode";
        touch(*p, TouchPhase::Ended, screenOf(*p, target));
        ASSERT_TRUE(rig.stepUntil([&] { return !isZero(master->clickedPosition); }, 30))
            << "the order arrived";
        EXPECT_LT(Vector3::distance(master->clickedPosition, target), 0.1f);
        EXPECT_LT(Vector3::distance(p->ui()->boxSelectTarget->transform().position(), target), 0.1f);

        tap(*p, switchButton);
        // 16 units from the first target along z, so a stray second order could not be mistaken
        // for the first within the 0.1 tolerance.
        Vector3 elsewhere = ownGround(*p, -8);
        touch(*p, TouchPhase::Began, screenOf(*p, elsewhere));
        rig.step();
        touch(*p, TouchPhase::Moved, screenOf(*p, elsewhere) + Vector2{40, 40});
        rig.step();
        EXPECT_TRUE(p->ui()->selectionBox->gameObject().activeSelf()) << "a drag draws the box";
        touch(*p, TouchPhase::Ended, screenOf(*p, elsewhere) + Vector2{40, 40});
        // Time for a wrongly sent order to reach the master client before its absence is checked.
        rig.step(10);
        EXPECT_LT(Vector3::distance(master->clickedPosition, target), 0.1f) << "no second order";
        EXPECT_LT(Vector3::distance(p->ui()->boxSelectTarget->transform().position(), target), 0.1f);
        // Leaving selection mode drops the selection, as the next line checks.
        tap(*p, selectionButton);
        EXPECT_FALSE(unit->selected);
    }
}

TEST_F(DuelTouch, WithTheSwitchLeftOnMoveOrdersTapsOnTheGroundDeployNothingEvenInDeployMode) {
    CastleMultiplayer* own = bob.castle(true);
    // The switch shows only in selection mode, so the test enters that mode, flips the switch and
    // leaves again before turning deploy mode on.
    tap(bob, selectionButton);
    tap(bob, switchButton);
    tap(bob, selectionButton);
    tap(bob, deployButton);
    ASSERT_TRUE(modes(bob).deployMode && modes(bob).selectionModeMove);
    // Plenty for a unit, so a lack of gold cannot be the reason that nothing is deployed.
    own->gold = 1000;
    tap(bob, screenOf(bob, ownGround(bob, 3)));
    rig.step(10);
    EXPECT_EQ(own->gold, 1000);
    // Looked for on ann's device, since units are made by the master client even when bob pays for
    // them.
    EXPECT_TRUE(ann.scene().findObjectsOfType<Unit>().empty());
    // The same path backwards, ending in deploy mode with the switch on selecting. The tap that
    // did nothing before now deploys, so the switch alone was holding it back.
    tap(bob, deployButton);
    tap(bob, selectionButton);
    tap(bob, switchButton);
    tap(bob, selectionButton);
    tap(bob, deployButton);
    tap(bob, screenOf(bob, ownGround(bob, 3)));
    EXPECT_TRUE(rig.stepUntil([&] { return !ann.scene().findObjectsOfType<Unit>().empty(); }, 30));
}

// The touch switches outlive a duel; a duel that ended in selection mode left the camera off.
TEST(DuelTouchCarriedOver, AtTheFirstFrameTheCameraIsOnUnlessDeployModeIsKept) {
    struct Case {
        bool deployMode, camEnabled;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        DuelRig fresh;
        Player& a = fresh.add("ann");
        Player& b = fresh.add("bob");
        // Written before the duel starts, as if an earlier one had left them. The camera is off in
        // both cases, so the first must turn it on while the second keeps it off for deploy mode.
        for (Player* p : {&a, &b})
            MobileMultiplayer::shared(*p->app) = {
                .camEnabled = false, .deployMode = c.deployMode, .selectionModeMove = true};
        startMobileDuel(fresh, a, b);
        for (Player* p : {&a, &b}) {
            SCOPED_TRACE(std::string(p == &a ? "ann" : "bob") + (c.deployMode ? " in deploy mode" : ""));
            EXPECT_EQ(modes(*p).camEnabled, c.camEnabled);
            EXPECT_EQ(modes(*p).deployMode, c.deployMode) << "kept";
            EXPECT_TRUE(modes(*p).selectionModeMove) << "kept";
            EXPECT_FALSE(p->castle(true)->selectionMode) << "always starts off";
            auto* deployImage = p->scene().findByPath(deployButton)->getComponent<platform::Image>();
            EXPECT_EQ(deployImage->color.g, c.deployMode ? 0 : 1);
            auto* switchImage = p->scene().findByPath(switchButton)->getComponent<platform::Image>();
            // The switch has not been tapped in this duel, so its picture must come from the kept
            // choice.
            EXPECT_EQ(switchImage->sprite, touchLayout(*p)->moveUnits);
        }
    }
}

// The layout runs in a bare app with no duel around it, so there is no castle to find.
TEST(DuelTouchAlone, ToggleDeployModeWithoutALocalCastleChangesNothing) {
    platform::App::Options o;
    o.registerTypes = registerGameTypes;
    platform::App app(o);
    platform::GameObject& object = app.scene().createObject("Mobile multiplayer");
    auto& layout = object.addComponent<MobileMultiplayer>();
    // Gives the component its first frame, so the null castle below is the outcome of a frame and
    // not just a starting value.
    app.tick(1.0 / 60.0);
    ASSERT_FALSE(layout.localCastle);
    layout.ToggleDeployMode();
    EXPECT_FALSE(MobileMultiplayer::shared(app).deployMode);
    EXPECT_TRUE(MobileMultiplayer::shared(app).camEnabled);
}

}  // namespace
}  // namespace duel::test
