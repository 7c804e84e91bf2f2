/*
 * Builds the touch layout by hand, without scene content, and checks how its camera buttons,
 * deploy mode and selection mode act on each other. Tests call the layout's operations by name
 * through the type registry, or the commander directly, then tick the App where a result needs a
 * frame and read the shared values and the button images. The shared values belong to the App, so
 * every case that needs a clean start makes a new layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "battle/cam_controller.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "battle/mobile.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace platform;
using battle::CharacterManager;
using battle::Manager;
using battle::Mobile;

namespace {

// Stands in for the settings menu's shared values, which the touch layout reads by name.
struct SettingsValues {
    // The type is registered as "Settings" and this field as "settingsMenu"; both names must stay
    // as they are for the lookup by name to find the menu.
    Ref<GameObject> settingsMenu;
    static void describe(TypeBuilder<SettingsValues>& t) {
        t.field("settingsMenu", &SettingsValues::settingsMenu);
    }
};

// The touch layout's objects, the commander on "Manager" and a turned camera, battle running.
class TouchLayout {
public:
    // Widgets carry the names and parents that the tests' paths spell out, such as
    // "Canvas/Buttons/Deploy units button". The widgets and the start panel are in place before
    // the touch layout is activated, and the single frame at the end lets it and the commander run
    // once before a test begins.
    TouchLayout() {
        App::Options o;
        o.registerTypes = [](TypeRegistry& types) {
            battle::registerTypes(types);
            types.addShared<SettingsValues>("Settings");
        };
        app = std::make_unique<App>(o);
        battle::CamController::shared(*app).movespeed = 10;

        GameObject& camera = app->scene().createObject("Main Camera");
        camera.setTag("MainCamera");
        // Tilted and turned, the camera's axes differ from the world's, so a move along the
        // world's axes by mistake would fail the camera test.
        camera.transform().setRotation(Quaternion::euler(30, 90, 0));
        camera.addComponent<Camera>();

        GameObject& canvas = app->scene().createObject("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        startPanel = &widget("Start panel", canvas);
        GameObject& settings = widget("Settings menu content", canvas);
        settings.setActive(false);
        app->shared<SettingsValues>().settingsMenu = settings;
        GameObject& buttons = widget("Buttons", canvas);
        widget("Deploy units button", buttons).addComponent<Image>();
        widget("Switch selection mode button", buttons).addComponent<Image>();
        widget("Character selection button", canvas).addComponent<Image>();
        Manager::shared(*app).StartMenu = *startPanel;
        // With the start panel and the settings content inactive and neither victory nor defeat
        // set, the battle counts as running.
        startPanel->setActive(false);

        GameObject& mobileObject = app->scene().createObject("Mobile");
        // The object stays inactive while the component is added and given its pictures, so that
        // both are set by the time it becomes active.
        mobileObject.setActive(false);
        mobile = &mobileObject.addComponent<Mobile>();
        mobile->moveUnits = {"move"};
        mobile->selectUnits = {"select"};
        mobileObject.setActive(true);
        commander = &app->scene().createObject("Manager").addComponent<CharacterManager>();
        run(1);
    }

    GameObject& widget(const std::string& name, GameObject& parent) {
        GameObject& go = app->scene().createObject(name, &parent.transform());
        go.addComponent<RectTransform>();
        return go;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) app->tick(1.0 / 60.0);
    }
    Transform& camera() { return Camera::main(app->scene())->transform(); }
    // The path must exist, as the result is dereferenced unchecked. Inactive objects are found
    // too: the settings content is reached this way while hidden.
    GameObject& object(const char* path) { return *app->scene().findByPath(path); }
    Color deployColor() { return object("Canvas/Buttons/Deploy units button").getComponent<Image>()->color; }
    // Returns whether the registry could make the call, not whether the operation did anything: an
    // unknown direction such as "sideways" still gives true.
    bool call(const char* operation, std::vector<Value> args = {}) {
        return app->types().call(*mobile, operation, args, app->log());
    }
    // A reference to the App's own copy, so a test reads the value as it is now, including changes
    // made since the last call.
    Mobile::Shared& touch() { return Mobile::shared(*app); }
    bool& selectionMode() { return CharacterManager::shared(*app).selectionMode; }

    // Owns the scene and everything in it; the raw pointers below are valid only as long as it
    // lives and their objects are not destroyed.
    std::unique_ptr<App> app;
    GameObject* startPanel = nullptr;
    Mobile* mobile = nullptr;
    CharacterManager* commander = nullptr;
};

}  // namespace

// Directions add up without being normalised: right and up together give 5 on each axis, not 5 in
// total. The last row holds names that match no direction, and "Right" shows that case matters.
TEST(MobileCameraButtons, HeldButtonsMoveTheCameraAlongItsOwnAxesAndOppositesCancel) {
    struct Case {
        std::vector<std::string> held;
        Vector3 ownAxis;  // expected travel over 0.5 s at 10 units per second, in the camera's axes
    } cases[] = {
        {{"right"}, {5, 0, 0}},
        {{"left"}, {-5, 0, 0}},
        {{"up"}, {0, 5, 0}},
        {{"down"}, {0, -5, 0}},
        {{"right", "left"}, {0, 0, 0}},
        {{"up", "down"}, {0, 0, 0}},
        {{"right", "up"}, {5, 5, 0}},
        {{"sideways", "Right"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TouchLayout t;
        Vector3 from = t.camera().position();
        for (const std::string& d : c.held) ASSERT_TRUE(t.call("moveCameraButtonDown", {Value(d)}));
        t.run(30);
        // The travel is measured in the world and turned back into the camera's axes, so one table
        // serves whatever way the camera faces.
        Vector3 moved = t.camera().inverseTransformDirection(t.camera().position() - from);
        EXPECT_NEAR(moved.x, c.ownAxis.x, 1e-3f) << c.held.front();
        EXPECT_NEAR(moved.y, c.ownAxis.y, 1e-3f) << c.held.front();
        EXPECT_NEAR(moved.z, 0, 1e-3f) << c.held.front();

        for (const std::string& d : c.held) t.call("moveCameraButtonUp", {Value(d)});
        Vector3 released = t.camera().position();
        t.run(30);
        // No drift after release: the position taken right after the buttons go up must still hold
        // 30 frames later.
        EXPECT_LT(Vector3::distance(t.camera().position(), released), 1e-4f) << "released";
    }
}

TEST(MobileCameraButtons, TheCameraStandsStillWhileTheTouchLayoutDisablesIt) {
    TouchLayout t;
    // Deploy mode switches the camera off, so the held button that follows must have no effect.
    t.call("toggleDeployMode");
    t.call("moveCameraButtonDown", {Value(std::string("right"))});
    Vector3 from = t.camera().position();
    t.run(30);
    EXPECT_LT(Vector3::distance(t.camera().position(), from), 1e-4f);
}

TEST(MobileDeployMode, TurningItOnEndsSelectionModeAndStopsTheCamera) {
    TouchLayout t;
    // selectCharacters is a toggle: the first call turns selection mode on, a second one turns it
    // off.
    t.commander->selectCharacters();
    ASSERT_TRUE(t.selectionMode());

    t.call("toggleDeployMode");
    EXPECT_TRUE(t.touch().deployMode);
    EXPECT_FALSE(t.selectionMode());
    EXPECT_FALSE(t.touch().camEnabled);
    EXPECT_EQ(t.deployColor(), Color::red());

    t.call("toggleDeployMode");
    EXPECT_FALSE(t.touch().deployMode);
    // Leaving deploy mode by its own button gives the camera back, unlike leaving it by entering
    // selection mode.
    EXPECT_TRUE(t.touch().camEnabled);
    EXPECT_EQ(t.deployColor(), Color::white());
}

TEST(MobileDeployMode, EnteringSelectionModeEndsDeployMode) {
    TouchLayout t;
    t.call("toggleDeployMode");
    t.commander->selectCharacters();
    EXPECT_TRUE(t.selectionMode());
    EXPECT_FALSE(t.touch().deployMode);
    // Deploy mode has ended, but selection mode keeps the camera off as well.
    EXPECT_FALSE(t.touch().camEnabled);
    EXPECT_EQ(t.deployColor(), Color::white());
}

TEST(MobileSelectionSwitch, ShowsOnlyInSelectionModeAndSwapsItsPicture) {
    TouchLayout t;
    // The reference stays good while the button is hidden and shown, since only its active state
    // changes.
    GameObject& toggle = t.object("Canvas/Buttons/Switch selection mode button");
    t.run(1);
    EXPECT_FALSE(toggle.activeSelf());
    t.commander->selectCharacters();
    t.run(1);
    ASSERT_TRUE(toggle.activeSelf());

    // Flag and picture change within the call itself, so no frame is run before the checks;
    // showing and hiding the button, in contrast, is checked after a frame.
    t.call("switchSelectionMode");
    EXPECT_TRUE(t.touch().selectionModeMove);
    EXPECT_EQ(toggle.getComponent<Image>()->sprite.name, "move");
    t.call("switchSelectionMode");
    EXPECT_FALSE(t.touch().selectionModeMove);
    EXPECT_EQ(toggle.getComponent<Image>()->sprite.name, "select");

    t.commander->selectCharacters();
    t.run(1);
    EXPECT_FALSE(toggle.activeSelf());
}

TEST(MobileButtons, HiddenOnTheStartPanelAndAfterTheBattleShownWhileItRuns) {
    struct Case {
        const char* when;
        bool startPanel, victory, gameOver, settings, shown;
    } cases[] = {{"running", false, false, false, false, true},
                 {"start panel", true, false, false, false, false},
                 {"victory", false, true, false, false, false},
                 {"defeat", false, false, true, false, false},
                 {"settings open", false, false, false, true, false}};
    // Each row after the first changes one condition of a running battle, so each is shown to hide
    // the buttons by itself.
    for (const Case& c : cases) {
        TouchLayout t;
        t.startPanel->setActive(c.startPanel);
        Manager::shared(*t.app).victory = c.victory;
        Manager::shared(*t.app).gameOver = c.gameOver;
        t.object("Canvas/Settings menu content").setActive(c.settings);
        t.run(1);
        EXPECT_EQ(t.object("Canvas/Buttons").activeSelf(), c.shown) << c.when;
    }
}

// No scene is loaded here: the images are reset by hand and a second touch layout is started in
// the same App, whose shared modes are still set. All four combinations are tried, and a failure
// prints deploy and then move, so "10" means deploy mode on and move off.
TEST(MobileRestart, TheModesThatOutliveALoadShowOnTheFreshButtons) {
    for (bool deploy : {false, true}) {
        for (bool move : {false, true}) {
            TouchLayout t;
            if (deploy) t.call("toggleDeployMode");
            // The switch works outside selection mode too, so the move flag can be set while its
            // button is hidden.
            if (move) t.call("switchSelectionMode");
            // What a loaded scene brings: its own colours and pictures, and a new touch layout.
            Image& deployImage = *t.object("Canvas/Buttons/Deploy units button").getComponent<Image>();
            Image& switchImage =
                *t.object("Canvas/Buttons/Switch selection mode button").getComponent<Image>();
            // Without this reset the images would still carry the look the first layout gave them,
            // and the checks would pass even if the new layout did nothing.
            deployImage.color = Color::white();
            switchImage.sprite = {"select"};
            switchImage.gameObject().setActive(true);
            GameObject& again = t.app->scene().createObject("Mobile again");
            again.setActive(false);
            auto& fresh = again.addComponent<Mobile>();
            fresh.moveUnits = {"move"};
            fresh.selectUnits = {"select"};
            again.setActive(true);
            t.run(1);
            EXPECT_EQ(deployImage.color, deploy ? Color::red() : Color::white()) << deploy << move;
            EXPECT_EQ(switchImage.sprite.name, move ? "move" : "select") << deploy << move;
        }
    }
}
