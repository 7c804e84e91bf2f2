/*
 * Plays a commander's battle through posted pointer, key and touch events and checks gold,
 * deploying, the bomb, unit selection and dragging. Each test builds a Commander, which lays out a
 * small scene, wakes the manager with its fields already set and runs one frame. The test then
 * sets gold, posts events, runs frames and reads the result from the scene or the manager. Gold is
 * one shared number that payments add to as game time passes, so the order of setting gold and
 * running frames matters.
 */
#include <gtest/gtest.h>

#include "battle/button_stats.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/spot_light.h"
#include "battle/unit_builder.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"

using namespace platform;
using battle::Character;
using battle::CharacterManager;
using battle::test::addUnit;
using battle::test::BattleWorld;

namespace {

// Tests look up Kind, Price and Stats by these names as children of a button. Stats is the first
// child, so a search for the first Text under a button, inactive objects included, ends at the
// tooltip. The 30 lives and 12.5 damage come back in that tooltip's text.
const std::map<std::string, std::string> templates = {
    {"Soldier", R"({ "name": "Soldier", "tag": "Knight", "components": [], "children": [
        { "name": "Logic", "components": [ { "type": "Character", "fields": { "lives": 30, "damage": 12.5 } } ] } ] })"},
    {"Unit button", R"({ "name": "Unit button", "components": [
        { "type": "RectTransform", "fields": { "sizeDelta": [100, 100] } },
        { "type": "Image" }, { "type": "Outline" }, { "type": "buttonStats" } ],
      "children": [ { "name": "Stats", "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text", "fields": { "raycastTarget": false } } ] } ] },
        { "name": "Kind", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
        { "name": "Price", "components": [ { "type": "RectTransform" } ], "children": [
          { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] } ] })"},
    {"Blast", R"({ "name": "Blast", "components": [] })"},
};

// A field of 100 x 100 m under a camera looking down it from the south, a wall, the commander's
// interface along the bottom and top of a 1920 x 1080 screen, and the commander on "Manager".
class Commander {
public:
    // configure runs after the default fields are set and before the manager is activated, so it
    // can override what the manager reads on waking. touchLayout adds the two objects of a touch
    // scene; without them the manager turns mobileDragInput off.
    explicit Commander(std::function<void(CharacterManager&)> configure = {}, bool touchLayout = false)
        : world(templates) {
        if (touchLayout) {
            world.object("Mobile");
            world.object("Units toggle", {}, "Mobile units button");
        }
        // Centred at y -0.5 with a height of 1, the ground has its top at y 0, the height at which
        // tests press and place units.
        GameObject& ground = world.object("Ground", {0, -0.5f, 0}, "Battle ground");
        ground.addComponent<BoxCollider>().size = {100, 1, 100};
        // The wall is 2 deep around z 20 and 4 high around y 2, so the middle of the face towards
        // the camera is {0, 2, 19}.
        GameObject& wall = world.object("Wall", {0, 2, 20}, "Enemy Castle");
        wall.addComponent<BoxCollider>().size = {6, 4, 2};
        GameObject& camera = world.object("Camera", {0, 30, -30}, "MainCamera");
        // The direction is the camera's position negated, so the view is centred on the world
        // origin and tilted 45 degrees down.
        camera.transform().setRotation(Quaternion::lookRotation(Vector3{0, -30, 30}));
        camera.addComponent<Camera>();
        world.object("target");
        world.object("Bomb range").addComponent<battle::SpotLight>();

        GameObject& canvas = world.object("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        GameObject& buttons = widget("Character buttons", canvas, {0, 0, 600, 120});
        buttons.addComponent<Image>();
        buttons.addComponent<LayoutGroup>();
        widget("gold text", canvas, {0, 1000, 200, 80}).addComponent<Text>().raycastTarget = false;
        widget("added gold text", canvas, {200, 1000, 200, 80}).addComponent<Text>().raycastTarget = false;
        widget("gold warning", canvas, {400, 1000, 200, 80}).addComponent<Text>().raycastTarget = false;
        GameObject& bomb = widget("Bomb button", canvas, {1800, 960, 120, 120});
        bomb.addComponent<Image>();
        bomb.addComponent<Button>();
        widget("Loading bar", bomb, {0, 0, 120, 10}).addComponent<Image>();
        widget("Character selection button", canvas, {1680, 960, 120, 120}).addComponent<Image>();

        // Inactive until its fields are set, so that it wakes as from content.
        GameObject& holder = world.object("Manager");
        holder.setActive(false);
        commander = &holder.addComponent<CharacterManager>();
        commander->button = world.templateNamed("Unit button");
        commander->bombExplosion = world.templateNamed("Blast");
        commander->bombLoadingSpeed = 1;
        commander->BombRange = 20;
        commander->deselectKey = KeyCode::Escape;
        // The troops differ only in price, so the gold left after a deployment tells which one was
        // bought. Their button members stay empty until addCharacterButtons fills them in.
        for (int cost : {100, 150, 200})
            commander->troops.push_back({.deployableTroops = world.templateNamed("Soldier"),
                                         .troopCosts = cost,
                                         .buttonImage = {"knight"},
                                         .button = {}});
        if (configure) configure(*commander);
        holder.setActive(true);
        world.run(1);
    }

    GameObject& widget(const std::string& name, GameObject& parent, Rect r) {
        GameObject& go = world.scene().createObject(name, &parent.transform());
        auto& rt = go.addComponent<RectTransform>();
        // With anchors and pivot in the lower left corner, r is simply an offset from the parent's
        // lower left corner and a size in pixels. The loading bar at {0, 0} thus starts at the
        // bomb button's corner, {1800, 960} on the screen.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return go;
    }

    // A reference, so tests can set the gold as well as read it.
    int& gold() { return CharacterManager::shared(*world.app).gold; }
    Input& input() { return world.app->input(); }
    Camera& camera() { return *Camera::main(world.scene()); }
    Vector2 screenOf(Vector3 p) {
        Vector3 s = camera().worldToScreenPoint(p);
        return {s.x, s.y};
    }
    // The ground point under a screen pixel.
    Vector3 groundAt(Vector2 screen) {
        // The hit is dereferenced straight away, so the pixel must be one whose ray meets a
        // collider; sky is not.
        return world.app->physics().raycast(camera().screenPointToRay(screen))->point;
    }

    void pointTo(Vector2 screen) {
        input().post({.kind = InputEvent::Kind::PointerMove, .position = screen});
    }
    // Press in one frame, release in the next.
    void press(Vector2 screen) {
        pointTo(screen);
        input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        world.run(1);
        input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        world.run(1);
    }
    // The press goes through the screen, so it lands on whatever the camera sees at that pixel;
    // the point must be in view.
    void press(Vector3 world) { press(screenOf(world)); }
    void key(KeyCode k) {
        input().post({.kind = InputEvent::Kind::KeyDown, .key = k});
        world.run(1);
        input().post({.kind = InputEvent::Kind::KeyUp, .key = k});
        world.run(1);
    }
    // At loading speed 1 the bomb is full after one second, and 0.1 s more allows for whole
    // frames. This run also passes the first payment, so a test must set its gold after the call.
    void loadAndArmBomb() {
        world.runFor(1.1);
        commander->placeBomb();
    }

    // Troops bought by the commander are gathered under "Characters", and no such object means
    // none were deployed. Units placed with unit() are not counted.
    std::size_t deployed() {
        Ref<GameObject> parent = world.scene().find("Characters");
        return parent ? std::size_t(parent->transform().childCount()) : 0;
    }
    // Reads the object's own flag, not its parents', and takes a missing object as not shown.
    bool shown(const char* name) {
        Ref<GameObject> o = world.scene().findByPath(name);
        return o && o->activeSelf();
    }
    Character& unit(const std::string& name, Vector3 at, const std::string& tag) {
        return addUnit(world, name, {.tag = tag, .position = at});
    }

    BattleWorld world;
    // Belongs to the scene inside world and must not outlive it.
    CharacterManager* commander;
};

constexpr Vector2 overButtons{50, 50};  // on "Character buttons", above the ground
// The pixel is clear of the interface too: the gold texts end at x 600 and the selection button
// begins at x 1680.
constexpr Vector2 sky{960, 1070};       // the ray meets nothing

}  // namespace

// Payments fall at 1, 6 and 11 s. The first two are bracketed 0.05 s to either side, so a payment
// that came early or late by more than that would fail.
TEST(CommanderGold, AHundredComesOneSecondAfterTheStartThenEveryFiveSecondsOfGameTime) {
    Commander c;
    EXPECT_EQ(c.gold(), 0);
    struct Step {
        double until;
        int gold;
    } steps[] = {{0.95, 0}, {1.05, 100}, {5.95, 100}, {6.05, 200}, {11.05, 300}};
    // The constructor has already run one frame. Each step then runs only the difference to its
    // absolute time, so the steps must be in rising order.
    double now = 1 / 60.0;
    for (const Step& s : steps) {
        c.world.runFor(s.until - now);
        now = s.until;
        EXPECT_EQ(c.gold(), s.gold) << "at " << s.until << " s";
    }
    EXPECT_TRUE(c.shown("Canvas/added gold text")) << "the notice of a payment";
    // This takes the clock from 11.05 to 11.85 s, so the notice must last less than 0.85 s after
    // the payment at 11 s.
    c.world.runFor(0.8);
    EXPECT_FALSE(c.shown("Canvas/added gold text"));

    c.world.app->time().setTimeScale(0);
    // With the clock running, these twenty seconds would bring four more payments, at 16, 21, 26
    // and 31 s.
    c.world.runFor(20);
    EXPECT_EQ(c.gold(), 300) << "none while paused";
}

// Tries both sides of the price of troop 0, which is selected from the start. 100 gold buys it and
// leaves 0; 99 buys nothing, stays untouched and raises the warning. A press takes two frames, so
// no payment falls in between.
TEST(CommanderDeploy, APressOnTheGroundDeploysAtExactlyTheCostAndNotBelowIt) {
    for (int gold : {100, 99}) {
        Commander c;
        c.gold() = gold;
        c.press(Vector3{0, 0, 0});
        bool enough = gold >= 100;
        EXPECT_EQ(c.deployed(), enough ? 1u : 0u) << gold;
        EXPECT_EQ(c.gold(), enough ? 0 : gold);
        EXPECT_EQ(c.shown("Canvas/gold warning"), !enough);
        if (enough) {
            Ref<GameObject> unit = c.world.scene().find("Soldier");
            ASSERT_TRUE(unit);
            EXPECT_LT(Vector3::distance(unit->transform().position(), Vector3{0, 0, 0}), 0.01f);
        }
    }
}

TEST(CommanderDeploy, APressOffTheGroundOrOverTheInterfaceDeploysNothing) {
    Commander c;
    // Ample gold, so that a shortage cannot be what stops the presses below.
    c.gold() = 1000;
    c.press(Vector3{0, 2, 19});  // the wall's face
    c.press(overButtons);
    c.press(sky);
    EXPECT_EQ(c.deployed(), 0u);
    EXPECT_EQ(c.gold(), 1000);
}

TEST(CommanderGold, TheWarningShowsForAnyPressOutsideTheInterfaceWhenShort) {
    struct Case {
        const char* name;
        Vector2 at;
        bool selectionMode, bombArmed, warned;
    } cases[] = {
        {"deploy mode, on the ground", {960, 300}, false, false, true},
        {"selection mode", {960, 300}, true, false, true},
        {"bomb armed", {960, 300}, false, true, true},
        {"ray meets nothing", sky, false, false, true},
        {"over the interface", overButtons, false, false, false},
    };
    for (const Case& k : cases) {
        Commander c;
        // Loading the bomb brings in the first 100 gold, so the 50 is set only after this. 50 is
        // below even the cheapest troop's cost.
        if (k.bombArmed) c.loadAndArmBomb();
        if (k.selectionMode) c.commander->selectCharacters();
        c.gold() = 50;
        c.press(k.at);
        EXPECT_EQ(c.shown("Canvas/gold warning"), k.warned) << k.name;
        if (!k.warned) continue;
        c.world.runFor(1.5);
        c.press(k.at);  // neither restarts nor lengthens it
        c.world.runFor(0.6);
        EXPECT_FALSE(c.shown("Canvas/gold warning")) << k.name;
        c.world.app->time().setTimeScale(1);
        CharacterManager::shared(*c.world.app).selectionMode = false;
    }
}

// A troop is affordable when gold equals its cost: at 150 the second button is white, at 149 it is
// grey. The last step's empty braces make all three flags false, so at 0 gold every button is
// grey.
TEST(CommanderButtons, OneButtonPerTroopGreyBelowItsCost) {
    Commander c;
    c.commander->addCharacterButtons();
    Ref<GameObject> list = c.world.scene().find("Character buttons");
    ASSERT_EQ(list->transform().childCount(), 3);
    struct Step {
        int gold;
        bool white[3];
    } steps[] = {{150, {true, true, false}}, {149, {true, false, false}}, {200, {true, true, true}}, {0, {}}};
    for (const Step& s : steps) {
        c.gold() = s.gold;
        // The colours follow the gold when a frame runs, not when the number is assigned.
        c.world.run(1);
        for (int i = 0; i < 3; ++i) {
            Color expected = s.white[i] ? Color::white() : Color{0.7f, 0.7f, 0.7f, 1};
            EXPECT_EQ(c.commander->troops[std::size_t(i)].button->getComponent<Image>()->color, expected)
                << "gold " << s.gold << ", troop " << i;
        }
    }
    // Without any press troop 0 is the selected one, so its button alone of these two carries the
    // outline.
    auto* first = c.commander->troops[0].button.get();
    EXPECT_EQ(first->name(), "0");
    EXPECT_TRUE(first->getComponent<Outline>()->enabled);
    EXPECT_FALSE(c.commander->troops[1].button->getComponent<Outline>()->enabled);
    EXPECT_EQ(first->getComponent<Image>()->sprite.name, "knight");
}

// The kind shown is the name of the troop's template, and the price is its cost as bare digits,
// without the "Price:" label that the tooltip uses.
TEST(CommanderButtons, EachFaceSaysTheKindAndThePriceWithoutHovering) {
    Commander c;
    c.commander->addCharacterButtons();
    c.world.run(1);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& face = *c.commander->troops[i].button;
        EXPECT_EQ(face.transform().find("Kind")->gameObject().getComponent<Text>()->text, "Soldier") << i;
        EXPECT_EQ(face.transform().find("Price")->gameObject().getComponentInChildren<Text>()->text,
                  std::to_string(c.commander->troops[i].troopCosts))
            << i;
        EXPECT_FALSE(face.transform().find("Stats")->gameObject().activeSelf()) << "the tooltip waits for a hover";
    }
}

// An object named "Unit shop" makes the saved unlocks count. Troop 0 gets its button without any
// setting, troop 2 because unit2 is 1, and troop 1 gets none because its setting is 2.
TEST(CommanderButtons, WithAShopOnlyUnlockedTroopsGetButtonsAndAPressPicksTheTroop) {
    Commander c;
    c.world.object("Unit shop");
    c.world.app->prefs().setInt("unit2", 1);
    c.world.app->prefs().setInt("unit1", 2);  // only 1 unlocks
    c.commander->addCharacterButtons();
    c.world.run(1);
    Ref<GameObject> list = c.world.scene().find("Character buttons");
    ASSERT_EQ(list->transform().childCount(), 2);
    EXPECT_EQ(list->transform().child(0)->gameObject().name(), "0");
    GameObject& second = list->transform().child(1)->gameObject();
    // A button is named after its troop's index, not its place in the list, so the second button
    // here is "2".
    EXPECT_EQ(second.name(), "2");
    EXPECT_FALSE(c.commander->troops[1].button);
    // Passing true takes in inactive objects, which is needed because the tooltip is still hidden
    // at this point.
    EXPECT_EQ(second.getComponentInChildren<Text>(true)->text, "Price: 200\nDamage: 12.5\nLives: 30");

    Rect r = second.getComponent<RectTransform>()->screenRect();
    c.pointTo(r.center());
    c.world.run(1);
    EXPECT_TRUE(second.transform().find("Stats")->gameObject().activeSelf()) << "stats while resting on it";
    c.press(r.center());
    EXPECT_EQ(c.commander->selectedTroop(), 2);
    EXPECT_FALSE(second.transform().find("Stats")->gameObject().activeSelf());
    EXPECT_TRUE(second.getComponent<Outline>()->enabled);
    EXPECT_FALSE(list->transform().child(0)->gameObject().getComponent<Outline>()->enabled);

    // Exactly troop 2's price. Had the press on the ground still bought troop 0, 100 gold would be
    // left.
    c.gold() = 200;
    c.press(Vector3{0, 0, 0});
    EXPECT_EQ(c.gold(), 0) << "troop 2's cost";
}

// BombRange is 20 and acts as a diameter, so the deadly radius is 10, with the edge included. The
// Knight stands only 1 away and survives, since only enemies are hit. The units are held as Refs
// because a Ref turns false once its object is destroyed.
TEST(CommanderBomb, KillsEnemiesWithinHalfItsRangeOfTheDropPointOnly) {
    Commander c;
    Vector2 at{960, 400};
    Vector3 drop = c.groundAt(at);
    Ref<GameObject> inside = c.unit("Inside", drop + Vector3{10, 0, 0}, "Enemy").gameObject();
    Ref<GameObject> outside = c.unit("Outside", drop + Vector3{-10.01f, 0, 0}, "Enemy").gameObject();
    Ref<GameObject> friendly = c.unit("Friend", drop + Vector3{1, 0, 0}, "Knight").gameObject();
    c.loadAndArmBomb();

    // Pointing alone is enough to show where an armed bomb would fall: the light hangs at height
    // 75 straight above the ground point, with BombRange as its spot angle.
    c.pointTo(at);
    c.world.run(1);
    Ref<GameObject> range = c.world.scene().findByPath("Bomb range");
    ASSERT_TRUE(range->activeSelf());
    Vector3 p = range->transform().position();
    EXPECT_FLOAT_EQ(p.y, 75);
    EXPECT_NEAR(p.x, drop.x, 1e-3f);
    EXPECT_NEAR(p.z, drop.z, 1e-3f);
    EXPECT_FLOAT_EQ(range->getComponent<battle::SpotLight>()->spotAngle, 20);

    c.press(at);
    // Lets the kills take effect. At most five frames have passed since the drop, about 0.08 of a
    // load at speed 1, which is why the load is still checked against 0.1.
    c.world.run(3);
    EXPECT_FALSE(inside) << "exactly 10 away dies";
    EXPECT_TRUE(outside) << "10.01 away lives";
    EXPECT_TRUE(friendly);
    EXPECT_FALSE(range->activeSelf());
    EXPECT_FALSE(c.commander->bombArmed());
    EXPECT_LT(c.commander->bombLoaded(), 0.1f);
    EXPECT_TRUE(c.world.scene().find("Blast"));
}

// At loading speed 1 the fill is roughly the seconds passed: half at 0.5 s and full by 1.1 s. The
// tolerance of 0.05 is worth three frames.
TEST(CommanderBomb, LoadsRedThenTurnsCyanAndEnablesItsButton) {
    Commander c;
    auto* bar = c.world.scene().find("Loading bar")->getComponent<Image>();
    auto* button = c.world.scene().find("Bomb button")->getComponent<Button>();
    c.world.runFor(0.5);
    EXPECT_EQ(bar->color, Color::red());
    EXPECT_FALSE(button->interactable);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f);
    c.world.runFor(0.6);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(bar->color, (Color{0, 1, 1, 1}));
    EXPECT_TRUE(button->interactable);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
}

// A press on the interface puts an armed bomb away without spending its load, while a press on any
// surface of the field, here the wall, drops it.
TEST(CommanderBomb, DropsOnAWallAndIsDisarmedByAPressOnTheInterface) {
    Commander c;
    c.loadAndArmBomb();
    c.gold() = 1000;
    c.press(overButtons);
    EXPECT_FALSE(c.commander->bombArmed()) << "disarmed";
    EXPECT_FLOAT_EQ(c.commander->bombLoaded(), 1) << "still loaded";
    EXPECT_FALSE(c.world.scene().findByPath("Bomb range")->activeSelf());
    EXPECT_EQ(c.deployed(), 0u);

    // No waiting is needed before arming again, since the disarmed bomb kept its full load.
    c.commander->placeBomb();
    c.press(Vector3{0, 2, 19});
    EXPECT_FALSE(c.commander->bombArmed());
    EXPECT_LT(c.commander->bombLoaded(), 0.1f) << "dropped on the wall";
    EXPECT_EQ(c.deployed(), 0u) << "a press that drops the bomb deploys nothing";
    EXPECT_EQ(c.gold(), 1000);
}

TEST(CommanderSelection, TheBoxIsDrawnInGuiCoordinatesAndSelectsTheKnightsInIt) {
    Commander c;
    // The box is expected in coordinates counted from the top of the screen, so the numbers below
    // hold only for this height.
    ASSERT_EQ(c.world.app->screen().height(), 1080);
    // Each unit stands on the ground under a known pixel. The box will span y 50 to 100, so 75 and
    // 80 fall inside and 120 outside; the one at 80 is left out for being an enemy.
    Character& in = c.unit("In", c.groundAt({200, 75}), "Knight");
    Character& out = c.unit("Out", c.groundAt({200, 120}), "Knight");
    Character& enemy = c.unit("Enemy", c.groundAt({200, 80}), "Enemy");
    c.gold() = 1000;
    c.world.run(1);
    c.commander->selectCharacters();
    EXPECT_EQ(c.world.scene().find("Character selection button")->getComponent<Image>()->color, Color::red());

    // The drag begins on top of the button strip, and the box starts there all the same.
    c.pointTo({100, 100});
    c.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    c.world.run(1);
    c.pointTo({300, 50});
    c.world.run(1);
    const auto& boxes = c.world.app->ui().guiBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The upper edge was pressed at y 100 from the bottom, which is 1080 - 100 = 980 from the top.
    // The size is 300 - 100 = 200 by 100 - 50 = 50.
    EXPECT_EQ(boxes[0].rect, (Rect{100, 980, 200, 50}));
    EXPECT_TRUE(in.selected);
    EXPECT_FALSE(out.selected);
    EXPECT_FALSE(enemy.selected);
    c.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    c.world.run(2);
    EXPECT_TRUE(c.world.app->ui().guiBoxes().empty());
    EXPECT_TRUE(in.selected) << "the box only adds";
    EXPECT_EQ(c.deployed(), 0u) << "no deployment in selection mode";

    Ref<GameObject> marker = c.world.scene().findByPath("target");
    // Switched on by hand, so that its going off can be seen when Space ends selection mode.
    marker->setActive(true);
    c.key(KeyCode::Space);
    EXPECT_FALSE(CharacterManager::shared(*c.world.app).selectionMode);
    EXPECT_FALSE(in.selected) << "leaving selection mode deselects";
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(c.world.scene().find("Character selection button")->getComponent<Image>()->color,
              Color::white());

    in.selected = true;
    c.key(KeyCode::Escape);
    EXPECT_FALSE(in.selected) << "the deselect key works in deploy mode too";
}

// The manager drops mobileDragInput on waking when the scene has no touch layout, but leaves
// highlightSelectedButton as it was set. With 1000 gold the price cannot be what keeps selectUnit
// from starting a drag.
TEST(CommanderDrag, IsOffInADesktopSceneWhateverTheSceneSays) {
    for (bool highlight : {true, false}) {
        Commander c([&](CharacterManager& m) {
            m.mobileDragInput = true;
            m.highlightSelectedButton = highlight;
        });
        EXPECT_FALSE(c.commander->mobileDragInput);
        EXPECT_EQ(c.commander->highlightSelectedButton, highlight);
        c.commander->addCharacterButtons();
        c.gold() = 1000;
        c.commander->selectUnit(1);
        EXPECT_FALSE(c.commander->dragging());
    }
}

// The price is checked when the finger goes down: with 99 gold no drag starts, so lifting over the
// ground deploys nothing. With 100 a copy of the button follows the finger and the troop appears
// on release.
TEST(CommanderDrag, InTheTouchLayoutAButtonPressDragsACopyThatDeploysWhereTheFingerLifts) {
    for (int gold : {100, 99}) {
        Commander c(
            [&](CharacterManager& m) {
                m.mobileDragInput = true;
                m.originalPreviewSize = false;
                m.dragPreviewSize = 80;
            },
            true);
        EXPECT_TRUE(c.commander->mobileDragInput);
        EXPECT_FALSE(c.commander->highlightSelectedButton) << "drag input outlines no button";
        EXPECT_FALSE(c.world.scene().findByPath("Units toggle")->activeSelf());
        c.commander->addCharacterButtons();
        c.gold() = gold;
        c.world.run(1);
        Vector2 button = c.commander->troops[0].button->getComponent<RectTransform>()->screenRect().center();
        // Posts one event per frame, always with the same finger, so that the three phases make up
        // one gesture.
        auto touch = [&](TouchPhase phase, Vector2 p) {
            c.input().post({.kind = InputEvent::Kind::Touch, .position = p, .finger = 3, .phase = phase});
            c.world.run(1);
        };
        touch(TouchPhase::Began, button);
        bool enough = gold >= 100;
        ASSERT_EQ(c.commander->dragging(), enough) << gold;
        Vector2 ground{960, 400};
        touch(TouchPhase::Moved, ground);
        if (enough) {
            Ref<GameObject> preview = c.commander->preview();
            ASSERT_TRUE(preview);
            EXPECT_FALSE(preview->getComponent<battle::buttonStats>());
            auto* rt = preview->getComponent<RectTransform>();
            // With originalPreviewSize off, the copy takes dragPreviewSize for both sides instead
            // of the button's own 100 x 100.
            EXPECT_EQ(rt->size(), (Vector2{80, 80}));
            Vector3 at = rt->position();
            EXPECT_NEAR(at.x, ground.x, 0.5f);
            EXPECT_NEAR(at.y, ground.y, 0.5f);
        }
        touch(TouchPhase::Ended, ground);
        // One more frame after the lift, so that the preview's removal is complete before its Ref
        // is checked.
        c.world.run(1);
        EXPECT_FALSE(c.commander->dragging());
        EXPECT_FALSE(c.commander->preview());
        EXPECT_EQ(c.deployed(), enough ? 1u : 0u) << gold;
    }
}
