/*
 * Drives the settings menu through its own widgets and checks the places a choice has to reach:
 * the preference store, the live render, sound or camera values, and the widget after another
 * start. SettingsDevice owns the App and a preference folder per test; calling start again
 * destroys the App and builds a new one over the same folder, so the second start reads what the
 * first stored. References taken from the old App dangle from then on, which is why the tests go
 * through device.app after a restart. start(false) stops before the first frame, leaving room to
 * read untouched values or set fields of Settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/cam_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "settings_world.h"

using namespace platform;
using settings::Settings;
using settings::test::SettingsDevice;

namespace {

// The first-start and reset tests both walk this list, so a preference added to the menu has to be
// added here too, or its absence from the store goes unnoticed.
const std::vector<std::string> storedKeys = {
    "QualityLevel",   "AntiAliasing",         "Vsync",          "textureQuality",
    "blendWeights",   "anisotropicFiltering", "shadowCascades", "shadowProjection",
    "shadowDistance", "ambientLight",         "volume",         "camMoveSpeed",
    "camZoomSpeed",   "camMouseSensitivity",  "camClampAngle"};

// Fires the event directly, with no pointer or hit test, so a button on a hidden tab, such as
// Mute, can be clicked without opening its panel first.
void click(App& app, Button& button) { button.onClick.invoke(app); }

}  // namespace

TEST(SettingsFirstStart, WritesAllFifteenKeysFromTheRenderSettingsAndTheWidgets) {
    SettingsDevice device;
    // The first frame is held back so that the expected values below are the quality level's own,
    // read before the menu has run.
    App& app = device.start(false);
    const QualitySettings& q = app.quality();
    // Copied as plain numbers because q refers to the live settings, which the tick may change;
    // comparing against q afterwards would prove nothing.
    int level = q.qualityLevel(), samples = q.antiAliasing, cascades = q.shadowCascades;
    ASSERT_EQ(q.blendWeights, 2);  // the default level's, so that it maps to a stored index
    device.tick();

    PreferenceStore& prefs = app.prefs();
    for (const std::string& key : storedKeys) EXPECT_TRUE(prefs.hasKey(key)) << key;
    EXPECT_EQ(prefs.getInt("QualityLevel"), level);
    EXPECT_EQ(prefs.getInt("AntiAliasing"), samples);
    // The store holds the dropdown index, not the count: 0, 2 and 4 cascades become 0, 1 and 2.
    EXPECT_EQ(prefs.getInt("shadowCascades"), cascades / 2);
    // Blend weights of 1, 2 and 4 are stored as index 0, 1 and 2, so the 2 asserted above must
    // come out as 1.
    EXPECT_EQ(prefs.getInt("blendWeights"), 1);
    EXPECT_EQ(prefs.getFloat("camMoveSpeed"),
              device.widget<Slider>("Camera panel/Move speed slider").value());
    EXPECT_EQ(prefs.getInt("shadowDistance"),
              int(device.widget<Slider>("Lighting panel/Shadow distance slider").value()));
    EXPECT_GT(device.widget<Slider>("Camera panel/Move speed slider").minValue, 0)
        << "a stored move speed of 0 would clear the store at every start";

    battle::CamController::Shared& cam = battle::CamController::shared(app);
    EXPECT_EQ(cam.movespeed, prefs.getFloat("camMoveSpeed"));
    EXPECT_EQ(cam.clampAngle, prefs.getFloat("camClampAngle"));
    // Storing the values and filling the widgets must not move the quality level away from where
    // it began.
    EXPECT_EQ(app.quality().qualityLevel(), level);
    EXPECT_EQ(device.widget<Dropdown>("General panel/Quality dropdown").value(), level);
    // Every widget event reached its setter.
    EXPECT_EQ(app.log().lines(), std::vector<std::string>{});
}

TEST(SettingsFirstStart, HidesTheMenuAndAllTabsButGeneral) {
    SettingsDevice device;
    App& app = device.start();
    EXPECT_FALSE(device.object("Settings menu content").activeSelf());
    // Compares addresses: the shared handle has to refer to the content object of this very start.
    EXPECT_EQ(Settings::shared(app).settingsMenu.get(), &device.object("Settings menu content"));
    // activeSelf reports the object's own flag, so the General panel counts as active although its
    // parent, the menu content, is hidden.
    EXPECT_TRUE(device.object("Settings menu content/Window/General panel").activeSelf());
    for (const char* tab : {"Music panel", "Lighting panel", "Camera panel"})
        EXPECT_FALSE(device.object(std::string("Settings menu content/Window/") + tab).activeSelf()) << tab;
    // The menu starts closed, so starting must not leave the battle paused.
    EXPECT_EQ(app.time().timeScale(), 1);
}

TEST(SettingsChoices, AntiAliasingIndexIsStoredAsSampleCountAndShownAgainAtTheNextStart) {
    // A new device per index wipes the preference folder, so no pass can succeed on the value
    // stored by the one before.
    for (int index : {0, 1, 2, 3}) {
        SettingsDevice device;
        device.start();
        device.widget<Dropdown>("General panel/Anti-aliasing dropdown").setValue(index);
        // Index 3, for example, must be stored as 8 samples rather than as 3.
        int samples = std::vector<int>{0, 2, 4, 8}[std::size_t(index)];
        EXPECT_EQ(device.app->prefs().getInt("AntiAliasing"), samples) << index;
        EXPECT_EQ(device.app->quality().antiAliasing, samples) << index;

        // This start has only the sample count to go by and must turn it back into an index, 8
        // into 3 for the last pass.
        device.start();
        EXPECT_EQ(device.widget<Dropdown>("General panel/Anti-aliasing dropdown").value(), index);
        EXPECT_EQ(device.app->quality().antiAliasing, samples) << index;
    }
}

TEST(SettingsChoices, ShadowDistanceAppliesTheSliderNowAndStoresWholeUnits) {
    SettingsDevice device;
    device.start();
    // The fraction is above one half on purpose: rounding would store 38, truncation stores 37.
    device.widget<Slider>("Lighting panel/Shadow distance slider").setValue(37.8f);
    EXPECT_FLOAT_EQ(device.app->quality().shadowDistance, 37.8f);
    EXPECT_EQ(device.app->prefs().getInt("shadowDistance"), 37);

    device.start();
    // The fraction was never stored, so after the restart both the render setting and the slider
    // stand at 37 instead of 37.8.
    EXPECT_FLOAT_EQ(device.app->quality().shadowDistance, 37);
    EXPECT_FLOAT_EQ(device.widget<Slider>("Lighting panel/Shadow distance slider").value(), 37);
}

TEST(SettingsChoices, DropDownsMapTheirIndexToTheRenderSettings) {
    SettingsDevice device;
    App& app = device.start();
    auto choose = [&](const char* path, int index) { device.widget<Dropdown>(path).setValue(index); };
    // One dropdown choice and a check of its effect; the lambdas capture nothing, so they convert
    // to plain function pointers.
    struct Case {
        const char* dropdown;
        int index;
        bool (*applied)(const QualitySettings&);
    } cases[] = {
        {"Lighting panel/Shadow cascades dropdown", 2,
         [](const QualitySettings& q) { return q.shadowCascades == 4; }},
        {"Lighting panel/Shadow cascades dropdown", 0,
         [](const QualitySettings& q) { return q.shadowCascades == 0; }},
        {"Lighting panel/Shadow projection dropdown", 0,
         [](const QualitySettings& q) { return q.shadowProjection == ShadowProjection::CloseFit; }},
        {"General panel/Blend weights dropdown", 2,
         [](const QualitySettings& q) { return q.blendWeights == 4; }},
        {"General panel/Blend weights dropdown", 0,
         [](const QualitySettings& q) { return q.blendWeights == 1; }},
        {"General panel/Anisotropic filtering dropdown", 2,
         [](const QualitySettings& q) {
             return q.anisotropicFiltering == AnisotropicFiltering::ForceEnable;
         }},
        {"General panel/Anisotropic filtering dropdown", 0,
         [](const QualitySettings& q) { return q.anisotropicFiltering == AnisotropicFiltering::Disable; }},
        {"General panel/Vertical sync dropdown", 2,
         [](const QualitySettings& q) { return q.vSyncCount == 2; }},
        {"General panel/Texture quality dropdown", 1,
         [](const QualitySettings& q) { return q.masterTextureLimit == 1; }},
    };
    // The cases share one device and run in order. Where a dropdown appears twice, the second case
    // starts from the first one's result, so shadow cascades must really fall from 4 back to 0.
    for (const Case& c : cases) {
        choose(c.dropdown, c.index);
        EXPECT_TRUE(c.applied(app.quality())) << c.dropdown << " " << c.index;
    }
}

TEST(SettingsChoices, AStoredValueOutsideTheOptionsLeavesTheRenderSettingAsItWas) {
    SettingsDevice device;
    App& app = device.start();
    // A copy, not a reference; with a reference the comparisons below would compare the live
    // settings with themselves.
    QualitySettings before = app.quality();
    Settings& s = device.settings();
    // The setters are called directly, so the test does not depend on what a dropdown does with an
    // index it has no option for. The indices lie on both sides of the range: -1 below it, the
    // others past its end.
    s.SetBlendWeights(7);
    s.SetAnisotropicFiltering(-1);
    s.SetShadowProjection(2);
    s.AntiAliasing(9);
    EXPECT_EQ(app.quality().blendWeights, before.blendWeights);
    EXPECT_EQ(app.quality().anisotropicFiltering, before.anisotropicFiltering);
    EXPECT_EQ(app.quality().shadowProjection, before.shadowProjection);
    EXPECT_EQ(app.quality().antiAliasing, before.antiAliasing);
    // The setter stores the index even though it applies nothing, so a later start can meet such a
    // value and has to cope with it.
    EXPECT_EQ(app.prefs().getInt("blendWeights"), 7);
}

TEST(SettingsChoices, ResetStoresTheCascadeCountAsHalf) {
    SettingsDevice device;
    App& app = device.start();
    // Set behind the dropdown's back, so the 2 expected below has to come from the live count of
    // 4, halved.
    app.quality().shadowCascades = 4;
    device.settings().DeletePreferences();
    EXPECT_EQ(app.prefs().getInt("shadowCascades"), 2);
}

TEST(SettingsQuality, SwitchingTheLevelKeepsTheDetailChoices) {
    SettingsDevice device;
    App& app = device.start();
    // Each choice is made by index, while the loop below checks the value it stands for:
    // anti-aliasing 3 is 8 samples, blend weights 0 is 1, shadow cascades 1 is 2.
    device.widget<Dropdown>("General panel/Anti-aliasing dropdown").setValue(3);
    device.widget<Dropdown>("General panel/Vertical sync dropdown").setValue(0);
    device.widget<Dropdown>("General panel/Texture quality dropdown").setValue(2);
    device.widget<Dropdown>("General panel/Blend weights dropdown").setValue(0);
    device.widget<Dropdown>("General panel/Anisotropic filtering dropdown").setValue(2);
    device.widget<Dropdown>("Lighting panel/Shadow cascades dropdown").setValue(1);
    device.widget<Dropdown>("Lighting panel/Shadow projection dropdown").setValue(0);
    device.widget<Slider>("Lighting panel/Shadow distance slider").setValue(37.8f);
    device.widget<Slider>("Lighting panel/Brightness slider").setValue(0.9f);

    // A quality level brings its own detail values, so the stored choices have to be applied again
    // after each switch. The order goes to the lowest level, up to 5 and down again, to cover both
    // directions.
    for (int level : {0, 5, 1}) {
        device.widget<Dropdown>("General panel/Quality dropdown").setValue(level);
        const QualitySettings& q = app.quality();
        EXPECT_EQ(q.qualityLevel(), level);
        EXPECT_EQ(app.prefs().getInt("QualityLevel"), level);
        EXPECT_EQ(q.antiAliasing, 8) << level;
        EXPECT_EQ(q.vSyncCount, 0) << level;
        EXPECT_EQ(q.masterTextureLimit, 2) << level;
        EXPECT_EQ(q.blendWeights, 1) << level;
        EXPECT_EQ(q.anisotropicFiltering, AnisotropicFiltering::ForceEnable) << level;
        EXPECT_EQ(q.shadowCascades, 2) << level;
        EXPECT_EQ(q.shadowProjection, ShadowProjection::CloseFit) << level;
        EXPECT_FLOAT_EQ(q.shadowDistance, 37) << level;  // the stored whole units
        // Ambient light lives in the render settings rather than the quality settings, yet it must
        // survive the switch as well.
        EXPECT_FLOAT_EQ(app.renderSettings().ambientLight.r, 0.9f) << level;
    }
}

TEST(SettingsSound, MuteSilencesNowAndAtTheNextStart) {
    SettingsDevice device;
    device.start();
    // Without sound to begin with, the zeros after the click would show nothing.
    EXPECT_GT(device.app->audio().volume(), 0);
    click(*device.app, device.widget<Button>("Music panel/Mute button"));
    EXPECT_EQ(device.app->audio().volume(), 0);
    EXPECT_EQ(device.widget<Slider>("Music panel/Volume slider").value(), 0);
    EXPECT_EQ(device.app->prefs().getFloat("volume"), 0);

    // A stored volume of 0 is a real choice and must be restored as silence, unlike a stored move
    // speed of 0, which counts as a first start.
    device.start();
    EXPECT_EQ(device.app->audio().volume(), 0);
    EXPECT_EQ(device.widget<Slider>("Music panel/Volume slider").value(), 0);
}

TEST(SettingsLighting, BrightnessSetsAGreyAmbientLightAndIsRestored) {
    SettingsDevice device;
    device.start();
    device.widget<Slider>("Lighting panel/Brightness slider").setValue(0.75f);
    device.start();
    // One slider value goes to red, green and blue alike, while alpha stays at 1.
    Color ambient = device.app->renderSettings().ambientLight;
    EXPECT_FLOAT_EQ(ambient.r, 0.75f);
    EXPECT_FLOAT_EQ(ambient.g, 0.75f);
    EXPECT_FLOAT_EQ(ambient.b, 0.75f);
    EXPECT_FLOAT_EQ(ambient.a, 1);
}

TEST(SettingsCamera, SlidersSetTheCameraValuesAndTheNextStartRestoresThem) {
    struct Case {
        const char* slider;
        const char* key;
        // A pointer to member lets one loop check four different fields of the shared camera
        // values.
        float battle::CamController::Shared::*value;
        // The four numbers differ from each other, so a slider wired to another one's key or field
        // fails. They are whole, so a float holds them exactly and EXPECT_EQ is enough.
        float chosen;
    } cases[] = {
        {"Camera panel/Move speed slider", "camMoveSpeed", &battle::CamController::Shared::movespeed, 33},
        {"Camera panel/Zoom speed slider", "camZoomSpeed", &battle::CamController::Shared::zoomSpeed, 55},
        {"Camera panel/Mouse sensitivity slider", "camMouseSensitivity",
         &battle::CamController::Shared::mouseSensitivity, 44},
        {"Camera panel/Tilt limit slider", "camClampAngle", &battle::CamController::Shared::clampAngle, 45}};
    SettingsDevice device;
    device.start();
    for (const Case& c : cases) {
        device.widget<Slider>(c.slider).setValue(c.chosen);
        EXPECT_EQ(battle::CamController::shared(*device.app).*c.value, c.chosen) << c.key;
        EXPECT_EQ(device.app->prefs().getFloat(c.key), c.chosen) << c.key;
    }
    // The shared camera values are looked up through the App, and this is a new App, so the
    // numbers can only come back from the store.
    device.start();
    for (const Case& c : cases) {
        EXPECT_EQ(battle::CamController::shared(*device.app).*c.value, c.chosen) << c.key;
        EXPECT_EQ(device.widget<Slider>(c.slider).value(), c.chosen) << c.key;
    }
}

TEST(SettingsReset, ClearsGemsAndUnlocksAndWritesTheDefaults) {
    // Two ways into the same reset: the button while the menu is running, and the flag that is
    // read during the first frame.
    struct Case {
        const char* how;
        bool byFlag;
    } cases[] = {{"reset button", false}, {"deletePreferences at start", true}};
    for (const Case& c : cases) {
        SettingsDevice device;
        App& app = device.start();
        device.widget<Slider>("Camera panel/Move speed slider").setValue(42);
        // Neither key belongs to the settings; they show that a reset empties the whole store and
        // not just the settings' own keys.
        app.prefs().setInt("gems", 30);
        app.prefs().setInt("unit1", 1);
        if (c.byFlag) {
            // This destroys the App that app refers to, so this branch goes on through device
            // alone.
            device.start(false);
            // Has to be set before the first tick, since that is when the flag takes effect.
            device.settings().deletePreferences = true;
            device.tick();
        } else {
            click(app, device.widget<Button>("General panel/Reset button"));
        }
        PreferenceStore& prefs = device.app->prefs();
        EXPECT_FALSE(prefs.hasKey("gems")) << c.how;
        EXPECT_FALSE(prefs.hasKey("unit1")) << c.how;
        for (const std::string& key : storedKeys) EXPECT_TRUE(prefs.hasKey(key)) << c.how << " " << key;
        // The flag resets before the widgets are restored, so the layout's value comes back.
        EXPECT_EQ(prefs.getFloat("camMoveSpeed"), c.byFlag ? 20 : 42) << c.how;
    }
}

TEST(SettingsReset, AStoredMoveSpeedOfZeroCountsAsAFirstStart) {
    SettingsDevice device;
    App& app = device.start();
    app.prefs().setInt("gems", 30);
    // Zero is what marks a store as not yet filled, so the next start takes the first-start path
    // and clears the gems along with the rest.
    app.prefs().setFloat("camMoveSpeed", 0);
    device.start();
    EXPECT_FALSE(device.app->prefs().hasKey("gems"));
    // The value written must be above 0, or the start after this one would clear the store again.
    EXPECT_GT(device.app->prefs().getFloat("camMoveSpeed"), 0);
}

TEST(SettingsMenu, OpeningPausesTheSinglePlayerBattleAndClosingRestoresTheScaleItHad) {
    // 0: held still by the start panel or the battle's end; 1: running; 0.5: slowed by something else.
    for (bool multiplayer : {false, true}) {
        for (float before : {0.0f, 1.0f, 0.5f}) {
            SettingsDevice device;
            App& app = device.start(false);
            device.settings().multiplayer = multiplayer;
            device.tick();
            // Set after the first frame and right before opening, so this is the scale the menu
            // finds and has to give back.
            app.time().setTimeScale(before);
            // The button sits directly under the menu's root and stays reachable while the content
            // is hidden, hence object() rather than widget(), which looks inside the window.
            click(app, *device.object("Settings button").getComponent<Button>());
            EXPECT_TRUE(device.object("Settings menu content").activeSelf());
            // Multiplayer keeps its clock running. In single player a scale of 0.5 drops to 0 here
            // and is back at 0.5 after closing.
            EXPECT_EQ(app.time().timeScale(), multiplayer ? before : 0) << multiplayer << " " << before;
            // Opening again while open must not note the menu's own 0 as the scale to restore.
            click(app, *device.object("Settings button").getComponent<Button>());
            click(app, device.widget<Button>("Close button"));
            EXPECT_FALSE(device.object("Settings menu content").activeSelf());
            // For a battle that was already held at 0, closing must leave it held instead of
            // starting it at 1.
            EXPECT_EQ(app.time().timeScale(), before) << multiplayer << " " << before;
        }
    }
}

TEST(SettingsMenu, EscapeClosesTheOpenMenu) {
    SettingsDevice device;
    App& app = device.start();
    app.time().setTimeScale(1);
    click(app, *device.object("Settings button").getComponent<Button>());
    device.tick();
    // Guards the test itself: the menu has to outlast a frame without a key press, or the closing
    // below could not be put down to Escape.
    ASSERT_TRUE(device.object("Settings menu content").activeSelf());
    // The event waits in the input queue until the next tick handles it, which must work although
    // the open menu holds the time scale at 0.
    app.input().post({.kind = InputEvent::Kind::KeyDown, .key = KeyCode::Escape});
    device.tick();
    EXPECT_FALSE(device.object("Settings menu content").activeSelf());
    EXPECT_EQ(app.time().timeScale(), 1);
}

TEST(SettingsMenu, TabsAreExclusive) {
    SettingsDevice device;
    device.start();
    // Panels and tabs are paired by position, so both lists must keep the same order.
    const char* panels[] = {"General panel", "Music panel", "Lighting panel", "Camera panel"};
    const char* tabs[] = {"Tabs/General tab", "Tabs/Music tab", "Tabs/Lighting tab", "Tabs/Camera tab"};
    // General is open at the start and therefore comes last, so that each click has to change the
    // visible panel.
    for (int chosen : {2, 3, 1, 0}) {
        click(*device.app, device.widget<Button>(tabs[chosen]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(device.object(std::string("Settings menu content/Window/") + panels[i]).activeSelf(),
                      i == chosen)
                << tabs[chosen] << " " << panels[i];
    }
}

TEST(SettingsDamagedStore, UnusableValuesGiveWorkingSettings) {
    SettingsDevice device;
    App& app = device.start();
    // These go straight into the store, past the setters, and are met only by the next start.
    app.prefs().setFloat("camMoveSpeed", std::numeric_limits<float>::infinity());
    app.prefs().setFloat("ambientLight", -std::numeric_limits<float>::infinity());
    app.prefs().setInt("blendWeights", 9);
    app.prefs().setInt("QualityLevel", 99);
    app.prefs().setInt("AntiAliasing", 3);
    device.start();
    const QualitySettings& q = device.app->quality();
    // Level 99 is brought down to the last level there is.
    EXPECT_EQ(q.qualityLevel(), int(q.levels().size()) - 1);
    // No option matches index 9, so the level's own blend weights stay in force.
    EXPECT_EQ(q.blendWeights, q.levels().back().blendWeights);
    EXPECT_EQ(q.antiAliasing, 3);  // handed on as stored; the renderer clamps it
    float speed = battle::CamController::shared(*device.app).movespeed;
    // Both halves matter: an infinite speed is unusable, and 0 would count as a first start.
    EXPECT_TRUE(std::isfinite(speed) && speed > 0) << speed;
    // Minus infinity has to end up at the dark end of the range, as 0.
    EXPECT_EQ(device.app->renderSettings().ambientLight.r, 0);
}
