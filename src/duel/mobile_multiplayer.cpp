/*
 * Runs the duel's on-screen touch controls. start() finds the buttons by name and the other
 * components by type or through the shared castle reference; update() then moves the camera from
 * the held arrows and shows or hides the buttons each frame. The deploy and selection switches
 * live in a shared record that outlasts this object, so start() corrects the camera switch and
 * repaints the buttons from it. The arrow flags belong to this object alone.
 */
#include "duel/mobile_multiplayer.h"

#include "duel/castle_multiplayer.h"
#include "duel/game_ui.h"
#include "duel/initialize_game.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_codec.h"

namespace duel {

using namespace platform;

namespace {

// update() calls this every frame, so setActive() is kept for real changes; an empty reference is
// skipped.
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}

// Asks about the whole hierarchy, unlike setShown(): a panel under an inactive parent counts as
// hidden.
bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

Image* imageOf(const Ref<GameObject>& object) { return object ? object->getComponent<Image>() : nullptr; }

}  // namespace

void MobileMultiplayer::start() {
    Scene& s = scene();
    // These texts must match the names of the scene's objects.
    switchSelectionModeButton = s.find("Switch selection mode button");
    buttons = s.find("Buttons");
    deployUnitsButton = s.find("Deploy units button");
    if (GameObject* castle = CastleMultiplayer::shared(app()).LocalCastle.get())
        localCastle = castle->getComponent<CastleMultiplayer>();
    gameInitializer = s.findObjectOfType<InitializeGame>();
    gameUI = s.findObjectOfType<GameUI>();
    // The switches outlive a duel but selection mode does not: a duel that ended in selection mode
    // left the camera switched off, and only deploy mode may keep it so.
    battle::MobileMultiplayerShared& modes = shared(app());
    modes.camEnabled = !modes.deployMode;
    // The scene's button colour and picture are the defaults; the kept switches are shown instead.
    paintDeployButton();
    if (Image* image = imageOf(switchSelectionModeButton))
        image->sprite = modes.selectionModeMove ? moveUnits : selectUnits;
}

void MobileMultiplayer::update() {
    App& a = app();
    // With the camera switched off a held arrow moves nothing, but its flag stays set and acts
    // again once the switch is back on.
    if (shared(a).camEnabled) arrows().moveCamera(a, scene());
    setShown(buttons, buttonsWanted());
    if (localCastle) setShown(switchSelectionModeButton, localCastle->selectionMode);
}

bool MobileMultiplayer::buttonsWanted() const {
    // The buttons need the settings menu closed, the start banner gone and the game panel up. A
    // missing `gameInitializer` counts as no banner, a missing `gameUI` as no panel, which hides
    // them.
    if (battle::settingsMenuShown(app(), scene())) return false;
    if (gameInitializer && shown(gameInitializer->startUI)) return false;
    return gameUI && shown(gameUI->gamePanel);
}

void MobileMultiplayer::MoveCameraButtonDown(std::string direction) {
    // The flag stays true until MoveCameraButtonUp() gets the same direction, so one press moves
    // the camera over many frames.
    if (bool* flag = arrows().held(direction)) *flag = true;
}

void MobileMultiplayer::MoveCameraButtonUp(std::string direction) {
    if (bool* flag = arrows().held(direction)) *flag = false;
}

void MobileMultiplayer::ToggleDeployMode() {
    // Without a castle of its own the device has no modes to switch.
    if (!localCastle) return;
    battle::MobileMultiplayerShared& modes = shared(app());
    modes.deployMode = !modes.deployMode;
    paintDeployButton();
    // Deploy mode and selection mode exclude each other.
    if (modes.deployMode && localCastle->selectionMode) localCastle->ChangeSelectionMode();
    // Written last, so that the camera switch ends up following deploy mode after any change of
    // selection mode above.
    modes.camEnabled = !modes.deployMode;
}

void MobileMultiplayer::paintDeployButton() {
    if (Image* image = imageOf(deployUnitsButton))
        image->color = shared(app()).deployMode ? Color::red() : Color::white();
}

void MobileMultiplayer::SwitchSelectionMode() {
    // `move` receives the new value: from false, both it and the shared switch become true and
    // `moveUnits` is shown.
    bool move = shared(app()).selectionModeMove = !shared(app()).selectionModeMove;
    if (Image* image = imageOf(switchSelectionModeButton)) image->sprite = move ? moveUnits : selectUnits;
}

void MobileMultiplayer::describe(TypeBuilder<MobileMultiplayer>& t) {
    // `deployUnitsButton` is not among the fields, as start() finds it by name.
    t.field("moveRight", &MobileMultiplayer::moveRight)
        .field("moveLeft", &MobileMultiplayer::moveLeft)
        .field("moveUp", &MobileMultiplayer::moveUp)
        .field("moveDown", &MobileMultiplayer::moveDown)
        .field("buttons", &MobileMultiplayer::buttons)
        .field("switchSelectionModeButton", &MobileMultiplayer::switchSelectionModeButton)
        .field("moveUnits", &MobileMultiplayer::moveUnits)
        .field("selectUnits", &MobileMultiplayer::selectUnits)
        .field("localCastle", &MobileMultiplayer::localCastle)
        .field("gameInitializer", &MobileMultiplayer::gameInitializer)
        .field("gameUI", &MobileMultiplayer::gameUI)
        .operation("MoveCameraButtonDown", &MobileMultiplayer::MoveCameraButtonDown)
        .operation("MoveCameraButtonUp", &MobileMultiplayer::MoveCameraButtonUp)
        .operation("ToggleDeployMode", &MobileMultiplayer::ToggleDeployMode)
        .operation("SwitchSelectionMode", &MobileMultiplayer::SwitchSelectionMode);
}

}  // namespace duel
