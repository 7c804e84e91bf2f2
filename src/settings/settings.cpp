/*
 * Keeps the player's settings in step between the preference store, the engine systems they act on
 * and the widgets of the menu. start fills the store if needed, then copies the stored values to
 * systems and widgets; afterwards the setters apply a new value and store it. Some drop-down
 * choices are stored as an index and turned into engine values by small tables. The menu object is
 * shared state: opening it stops game time unless multiplayer is set, and closing it brings back
 * the earlier time scale.
 */
#include "settings/settings.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "battle/cam_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/content/type_registry.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace settings {

namespace {

// Drop-down index to what is stored or applied.
constexpr std::array<int, 4> sampleCounts{0, 2, 4, 8};
// Index and value differ here: index 2 means 4 weights. The preference holds the index, the
// quality settings hold the value.
constexpr std::array<int, 3> boneWeights{1, 2, 4};
constexpr std::array<AnisotropicFiltering, 3> filteringModes{
    AnisotropicFiltering::Disable, AnisotropicFiltering::Enable, AnisotropicFiltering::ForceEnable};
constexpr std::array<ShadowProjection, 2> projections{ShadowProjection::CloseFit,
                                                      ShadowProjection::StableFit};

// The index may come from the store or from a widget, so it cannot be assumed to fit. On nullopt
// the callers leave the present engine value alone.
template <class T, std::size_t N>
std::optional<T> byIndex(const std::array<T, N>& table, int index) {
    if (index < 0 || index >= int(N)) return std::nullopt;
    return table[std::size_t(index)];
}

// The reverse of byIndex, for showing or storing an engine value as a choice. A value that is not
// in the table, such as 3 samples, has no index and gives nullopt.
template <class T, std::size_t N>
std::optional<int> indexOf(const std::array<T, N>& table, T value) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == value) return int(i);
    return std::nullopt;
}

// Toward zero, and safe for values no slider should hold.
int truncated(float v) {
    // NaN has to be caught first: it fails both comparisons below and would reach the conversion
    // to int, which is undefined for it.
    if (std::isnan(v)) return 0;
    // The limit is the largest float below 2 to the power 31, so it is exact in both types.
    // Anything larger would not fit an int. Ordinary values just lose their fraction: 12.9 gives
    // 12 and -12.9 gives -12.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return int(std::trunc(v));
}

// A damaged store may hold any float; the camera and the lighting get 0 instead of a non-number.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0; }

// Only an index the drop-down offers: setting another would be clamped, and the clamped choice
// stored over the player's by the drop-down's own setter.
void showChoice(Dropdown* dropdown, std::optional<int> index) {
    if (dropdown && index && *index >= 0 && *index < int(dropdown->options.size()))
        dropdown->setValue(*index);
}

}  // namespace

// The menu is held in the shared state, which start fills and which update, openSettingsMenu and
// closeSettingsMenu read through shared(app()).
void Settings::Shared::describe(TypeBuilder<Shared>& t) { t.field("settingsMenu", &Shared::settingsMenu); }

// UI bindings name their operation by string, so these literals are a contract with the content.
// They have to match it letter by letter, whatever the C++ methods are called.
void Settings::describe(TypeBuilder<Settings>& t) {
    t.field("multiplayer", &Settings::multiplayer)
        .field("deletePreferences", &Settings::deletePreferences)
        .field("qualityDropdown", &Settings::qualityDropdown)
        .field("antiAliasingDropdown", &Settings::antiAliasingDropdown)
        .field("VsyncDropdown", &Settings::VsyncDropdown)
        .field("textureQualityDropdown", &Settings::textureQualityDropdown)
        .field("blendWeightsDropdown", &Settings::blendWeightsDropdown)
        .field("anisotropicFilteringDropdown", &Settings::anisotropicFilteringDropdown)
        .field("shadowCascadesDropdown", &Settings::shadowCascadesDropdown)
        .field("shadowProjectionDropdown", &Settings::shadowProjectionDropdown)
        .field("brightnessSlider", &Settings::brightnessSlider)
        .field("volumeSlider", &Settings::volumeSlider)
        .field("shadowDistanceSlider", &Settings::shadowDistanceSlider)
        .field("camMoveSpeedSlider", &Settings::camMoveSpeedSlider)
        .field("camZoomSpeedSlider", &Settings::camZoomSpeedSlider)
        .field("camMouseSensitivitySlider", &Settings::camMouseSensitivitySlider)
        .field("camClampAngleSlider", &Settings::camClampAngleSlider)
        .field("generalPanel", &Settings::generalPanel)
        .field("musicPanel", &Settings::musicPanel)
        .field("lightingPanel", &Settings::lightingPanel)
        .field("cameraPanel", &Settings::cameraPanel)
        .operation("SetQuality", &Settings::SetQuality)
        .operation("AntiAliasing", &Settings::AntiAliasing)
        .operation("VSync", &Settings::VSync)
        .operation("TextureQuality", &Settings::TextureQuality)
        .operation("SetBlendWeights", &Settings::SetBlendWeights)
        .operation("SetAnisotropicFiltering", &Settings::SetAnisotropicFiltering)
        .operation("SetShadowCascades", &Settings::SetShadowCascades)
        .operation("SetShadowProjection", &Settings::SetShadowProjection)
        .operation("SetAmbientLight", &Settings::SetAmbientLight)
        .operation("SetVolume", &Settings::SetVolume)
        .operation("Mute", &Settings::Mute)
        .operation("SetShadowDistance", &Settings::SetShadowDistance)
        .operation("SetCamMoveSpeed", &Settings::SetCamMoveSpeed)
        .operation("SetCamZoomSpeed", &Settings::SetCamZoomSpeed)
        .operation("SetCamMouseSensitivity", &Settings::SetCamMouseSensitivity)
        .operation("SetCamClampAngle", &Settings::SetCamClampAngle)
        .operation("GeneralPanelActive", &Settings::GeneralPanelActive)
        .operation("MusicPanelActive", &Settings::MusicPanelActive)
        .operation("LightningPanelActive", &Settings::LightningPanelActive)
        .operation("CameraPanelActive", &Settings::CameraPanelActive)
        .operation("openSettingsMenu", &Settings::openSettingsMenu)
        .operation("closeSettingsMenu", &Settings::closeSettingsMenu)
        .operation("DeletePreferences", &Settings::DeletePreferences);
}

void Settings::start() {
    // A camMoveSpeed of 0 is taken as the sign of a store that has not been filled yet.
    // DeletePreferences then writes the present engine and slider values, which the restores below
    // read back.
    PreferenceStore& prefs = app().prefs();
    // Every key is written before any is read.
    if (deletePreferences || prefs.getFloat("camMoveSpeed") == 0) DeletePreferences();

    // cam refers to the camera controller's shared values, so the restores write straight into
    // them and need no camera object.
    battle::CamController::Shared& cam = battle::CamController::shared(app());
    restoreCamera(cam.movespeed, "camMoveSpeed", camMoveSpeedSlider.get());
    restoreCamera(cam.zoomSpeed, "camZoomSpeed", camZoomSpeedSlider.get());
    restoreCamera(cam.mouseSensitivity, "camMouseSensitivity", camMouseSensitivitySlider.get());
    restoreCamera(cam.clampAngle, "camClampAngle", camClampAngleSlider.get());

    QualitySettings& quality = app().quality();
    // A quality drop-down without options offers the levels of the quality file.
    if (Dropdown* d = qualityDropdown.get(); d && d->options.empty()) d->addOptions(quality.names());
    // The level is set before the single settings are restored, because it brings its own values
    // for them and would otherwise overwrite the player's choices.
    quality.setQualityLevel(prefs.getInt("QualityLevel"));
    // Works only once the drop-down has its options, since showChoice ignores an index beyond the
    // list.
    showChoice(qualityDropdown.get(), prefs.getInt("QualityLevel"));

    restoreAnisotropicFiltering();
    restoreBlendWeights();
    restoreAntiAliasing();
    restoreVsync();
    restoreTextureQuality();

    // Brightness is one number used for red, green and blue alike, so the ambient light is always
    // a grey.
    float brightness = finiteOrZero(prefs.getFloat("ambientLight"));
    app().renderSettings().ambientLight = Color{brightness, brightness, brightness, 1};
    if (brightnessSlider) brightnessSlider->setValue(brightness);

    float volume = finiteOrZero(prefs.getFloat("volume"));
    app().audio().setVolume(volume);
    if (volumeSlider) volumeSlider->setValue(volume);

    restoreShadowDistance();
    restoreShadowCascades();
    restoreShadowProjection();

    // These lookups replace whatever the content put into the panel fields. The object names in
    // the scene therefore decide which panels the menu switches.
    generalPanel = scene().find("General panel");
    musicPanel = scene().find("Music panel");
    lightingPanel = scene().find("Lighting panel");
    cameraPanel = scene().find("Camera panel");
    // The general panel is missing from this list on purpose of the result: it stays as the scene
    // has it while the other tabs are hidden.
    for (GameObject* panel : {musicPanel.get(), lightingPanel.get(), cameraPanel.get()})
        if (panel) panel->setActive(false);
    Shared& values = shared(app());
    values.settingsMenu = scene().find("Settings menu content");
    // Hiding the menu also sets the state that openSettingsMenu tests with activeSelf to tell a
    // first open from a repeated one.
    if (values.settingsMenu) values.settingsMenu->setActive(false);
}

// value is a reference into the camera's shared values, so assigning it takes effect there. The
// slider may be null; the value is restored all the same.
void Settings::restoreCamera(float& value, const char* key, Slider* slider) {
    value = finiteOrZero(app().prefs().getFloat(key));
    if (slider) slider->setValue(value);
}

// An index outside the table changes neither the quality setting nor the drop-down, so the value
// brought by the quality level stays.
void Settings::restoreBlendWeights() {
    int index = app().prefs().getInt("blendWeights");
    if (auto bones = byIndex(boneWeights, index)) app().quality().blendWeights = *bones;
    showChoice(blendWeightsDropdown.get(), index);
}

// Unlike its neighbours this key holds the sample count, not the index, so the way back to the
// drop-down goes through indexOf: 4 samples show choice 2. A count that is not in the table is
// still applied, but the drop-down keeps its present choice.
void Settings::restoreAntiAliasing() {
    int samples = app().prefs().getInt("AntiAliasing");
    app().quality().antiAliasing = samples;
    showChoice(antiAliasingDropdown.get(), indexOf(sampleCounts, samples));
}

// No table is needed, as the count doubles as the drop-down index.
void Settings::restoreVsync() {
    int count = app().prefs().getInt("Vsync");
    app().quality().vSyncCount = count;
    showChoice(VsyncDropdown.get(), count);
}

// The texture limit is its own drop-down index too, so one number serves store, engine and widget.
void Settings::restoreTextureQuality() {
    int limit = app().prefs().getInt("textureQuality");
    app().quality().masterTextureLimit = limit;
    showChoice(textureQualityDropdown.get(), limit);
}

void Settings::restoreAnisotropicFiltering() {
    int index = app().prefs().getInt("anisotropicFiltering");
    if (auto mode = byIndex(filteringModes, index)) app().quality().anisotropicFiltering = *mode;
    showChoice(anisotropicFilteringDropdown.get(), index);
}

// The preference is a whole number, so a restored distance has no fraction.
void Settings::restoreShadowDistance() {
    float distance = float(app().prefs().getInt("shadowDistance"));
    app().quality().shadowDistance = distance;
    if (shadowDistanceSlider) shadowDistanceSlider->setValue(distance);
}

// The choices 0, 1 and 2 stand for 0, 2 and 4 cascades. The factor appears again in
// SetShadowCascades and as a division in DeletePreferences; the three have to change together.
void Settings::restoreShadowCascades() {
    int index = app().prefs().getInt("shadowCascades");
    app().quality().shadowCascades = 2 * index;
    showChoice(shadowCascadesDropdown.get(), index);
}

void Settings::restoreShadowProjection() {
    int index = app().prefs().getInt("shadowProjection");
    if (auto projection = byIndex(projections, index)) app().quality().shadowProjection = *projection;
    showChoice(shadowProjectionDropdown.get(), index);
}

// The level is stored and applied first; the restores then read the other keys, which this method
// leaves untouched, and put them back on top.
void Settings::SetQuality(int qualityLevel) {
    app().prefs().setInt("QualityLevel", qualityLevel);
    app().quality().setQualityLevel(qualityLevel);
    // The new level brings its own details; the player's choices win over them.
    restoreBlendWeights();
    restoreAntiAliasing();
    restoreVsync();
    restoreTextureQuality();
    restoreAnisotropicFiltering();
    restoreShadowDistance();
    restoreShadowCascades();
    restoreShadowProjection();
}

// Index 3 stores 8 samples. An index outside the table stores nothing, and reading the count back
// from the store then applies the previous one again.
void Settings::AntiAliasing(int antiAliasingOptions) {
    if (auto samples = byIndex(sampleCounts, antiAliasingOptions))
        app().prefs().setInt("AntiAliasing", *samples);
    app().quality().antiAliasing = app().prefs().getInt("AntiAliasing");
}

void Settings::VSync(int vsync) {
    app().prefs().setInt("Vsync", vsync);
    app().quality().vSyncCount = vsync;
}

void Settings::TextureQuality(int textureQuality) {
    app().prefs().setInt("textureQuality", textureQuality);
    app().quality().masterTextureLimit = textureQuality;
}

// Choice 1 stores 1 and applies 2 weights. An index without a table entry leaves the quality
// setting unchanged.
void Settings::SetBlendWeights(int weights) {
    app().prefs().setInt("blendWeights", weights);
    if (auto bones = byIndex(boneWeights, app().prefs().getInt("blendWeights")))
        app().quality().blendWeights = *bones;
}

// Stores the choice by index and applies the mode found in the table, the same split that
// restoreAnisotropicFiltering relies on when it reads the key.
void Settings::SetAnisotropicFiltering(int Filtering) {
    app().prefs().setInt("anisotropicFiltering", Filtering);
    if (auto mode = byIndex(filteringModes, app().prefs().getInt("anisotropicFiltering")))
        app().quality().anisotropicFiltering = *mode;
}

void Settings::SetShadowCascades(int cascades) {
    app().prefs().setInt("shadowCascades", cascades);
    app().quality().shadowCascades = 2 * cascades;
}

// Index 0 selects CloseFit and 1 StableFit. Reordering the table would change the meaning of
// preferences already stored.
void Settings::SetShadowProjection(int projection) {
    app().prefs().setInt("shadowProjection", projection);
    if (auto fit = byIndex(projections, app().prefs().getInt("shadowProjection")))
        app().quality().shadowProjection = *fit;
}

// The slider operations take no argument and read the widget themselves, so the slider must
// already hold the new value when they run. Without a slider they neither apply nor store
// anything.
void Settings::SetAmbientLight() {
    if (!brightnessSlider) return;
    float v = brightnessSlider->value();
    app().renderSettings().ambientLight = Color{v, v, v, 1};
    app().prefs().setFloat("ambientLight", v);
}

void Settings::SetVolume() {
    if (!volumeSlider) return;
    app().audio().setVolume(volumeSlider->value());
    app().prefs().setFloat("volume", volumeSlider->value());
}

// The 0 is stored as well, so the sound stays off when start next restores the volume. The volume
// from before is not kept anywhere here.
void Settings::Mute() {
    app().audio().setVolume(0);
    app().prefs().setFloat("volume", 0);
    if (volumeSlider) volumeSlider->setValue(0);
}

// The engine gets the exact distance, the store only its whole part: 75.8 is used now but comes
// back as 75 after a restore.
void Settings::SetShadowDistance() {
    if (!shadowDistanceSlider) return;
    float distance = shadowDistanceSlider->value();
    app().quality().shadowDistance = distance;
    app().prefs().setInt("shadowDistance", truncated(distance));
}

// Writes to the controller's shared values, the same ones start restores, so the new speed is in
// place before it is stored.
void Settings::SetCamMoveSpeed() {
    if (!camMoveSpeedSlider) return;
    battle::CamController::shared(app()).movespeed = camMoveSpeedSlider->value();
    app().prefs().setFloat("camMoveSpeed", camMoveSpeedSlider->value());
}

void Settings::SetCamZoomSpeed() {
    if (!camZoomSpeedSlider) return;
    battle::CamController::shared(app()).zoomSpeed = camZoomSpeedSlider->value();
    app().prefs().setFloat("camZoomSpeed", camZoomSpeedSlider->value());
}

void Settings::SetCamMouseSensitivity() {
    if (!camMouseSensitivitySlider) return;
    battle::CamController::shared(app()).mouseSensitivity = camMouseSensitivitySlider->value();
    app().prefs().setFloat("camMouseSensitivity", camMouseSensitivitySlider->value());
}

void Settings::SetCamClampAngle() {
    if (!camClampAngleSlider) return;
    battle::CamController::shared(app()).clampAngle = camClampAngleSlider->value();
    app().prefs().setFloat("camClampAngle", camClampAngleSlider->value());
}

// The chosen panel is left out of the hiding loop, so one that is already showing is not switched
// off and on again. With a null panel the others are hidden and nothing is shown.
void Settings::showOnly(GameObject* panel) {
    for (GameObject* other : {generalPanel.get(), musicPanel.get(), lightingPanel.get(), cameraPanel.get()})
        if (other && other != panel) other->setActive(false);
    if (panel) panel->setActive(true);
}

void Settings::GeneralPanelActive() { showOnly(generalPanel.get()); }
void Settings::MusicPanelActive() { showOnly(musicPanel.get()); }
void Settings::LightningPanelActive() { showOnly(lightingPanel.get()); }
void Settings::CameraPanelActive() { showOnly(cameraPanel.get()); }

// Escape only closes: the key is not even asked for while the menu is hidden or missing.
void Settings::update() {
    GameObject* menu = shared(app()).settingsMenu.get();
    if (menu && menu->activeSelf() && app().input().getKeyDown(KeyCode::Escape)) closeSettingsMenu();
}

void Settings::openSettingsMenu() {
    GameObject* menu = shared(app()).settingsMenu.get();
    // A second open keeps the scale noted by the first, which is the one in force before the menu.
    if (!multiplayer && !(menu && menu->activeSelf())) {
        // Opened at scale 2, the menu notes 2 and sets 0, and closing sets 2 again. Noting has to
        // come before the 0 is set, or the pause itself would be remembered.
        scaleBeforeOpen = app().time().timeScale();
        app().time().setTimeScale(0);
    }
    if (menu) menu->setActive(true);
}

void Settings::closeSettingsMenu() {
    // The scale from before opening, so that closing does not set running a battle that was held
    // still by its start panel or its end.
    if (!multiplayer && scaleBeforeOpen) app().time().setTimeScale(*scaleBeforeOpen);
    // Emptied after use, so a second close without an open in between leaves the time scale alone.
    scaleBeforeOpen.reset();
    if (GameObject* menu = shared(app()).settingsMenu.get()) menu->setActive(false);
}

// Refills the store from the present state of the quality settings and sliders, not from fixed
// defaults. Nothing is applied here; start does that afterwards by reading the keys back.
void Settings::DeletePreferences() {
    PreferenceStore& prefs = app().prefs();
    const QualitySettings& quality = app().quality();
    // Has to come first, as it would wipe the values written below.
    prefs.deleteAll();
    prefs.setInt("QualityLevel", quality.qualityLevel());
    // Stored as a sample count, the form restoreAntiAliasing expects.
    prefs.setInt("AntiAliasing", quality.antiAliasing);
    prefs.setInt("Vsync", quality.vSyncCount);
    prefs.setInt("textureQuality", quality.masterTextureLimit);
    // The slider is the source for these keys; where one is missing, its key stays absent after
    // the deletion.
    if (brightnessSlider) prefs.setFloat("ambientLight", brightnessSlider->value());
    if (volumeSlider) prefs.setFloat("volume", volumeSlider->value());
    if (shadowDistanceSlider) prefs.setInt("shadowDistance", truncated(shadowDistanceSlider->value()));
    // Turns the cascade count back into the drop-down index: 4 gives 2.
    prefs.setInt("shadowCascades", quality.shadowCascades / 2);
    if (camMoveSpeedSlider) prefs.setFloat("camMoveSpeed", camMoveSpeedSlider->value());
    if (camZoomSpeedSlider) prefs.setFloat("camZoomSpeed", camZoomSpeedSlider->value());
    if (camMouseSensitivitySlider) prefs.setFloat("camMouseSensitivity", camMouseSensitivitySlider->value());
    if (camClampAngleSlider) prefs.setFloat("camClampAngle", camClampAngleSlider->value());
    // The table-based keys hold indices, so the engine value is looked up in reverse: 4 weights
    // give index 2. A value that has no entry leaves its key unwritten.
    if (auto index = indexOf(boneWeights, quality.blendWeights)) prefs.setInt("blendWeights", *index);
    if (auto index = indexOf(filteringModes, quality.anisotropicFiltering))
        prefs.setInt("anisotropicFiltering", *index);
    if (auto index = indexOf(projections, quality.shadowProjection)) prefs.setInt("shadowProjection", *index);
}

}  // namespace settings
