/*
 * Turns presses on the touch buttons into camera movement and two modes. The press and release
 * calls set and clear four direction flags, which update() passes on to move the camera while
 * camEnabled holds; update() also decides which buttons are visible. The modes are kept in the
 * shared values, so start() repaints the buttons of a new scene from them. Turning deploy mode on
 * stops the arrows from moving the camera until it is turned off again.
 */
#include "battle/mobile.h"

#include "battle/camera_buttons.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_codec.h"

namespace battle {

using namespace platform;

namespace {
void setShown(const Ref<GameObject>& object, bool shown) {
    // update() calls this each frame, so setActive() is left for a real change.
    if (object && object->activeSelf() != shown) object->setActive(shown);
}

// Takes hidden parents into account, unlike the activeSelf() test above; an empty reference counts
// as not shown.
bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
}  // namespace

void Mobile::start() {
    Scene& s = scene();
    switchSelectionModeButton = s.find("Switch selection mode button");
    buttons = s.find("Buttons");
    // Kept now: "Buttons" hides it whenever the battle is not running.
    deployUnitsButton = s.find("Deploy units button");
    // The modes outlive a scene load, the scene's button colours and pictures do not.
    if (shared(app()).deployMode)
        if (Image* image = deployUnitsButton ? deployUnitsButton->getComponent<Image>() : nullptr)
            image->color = Color::red();
    if (switchSelectionModeButton)
        if (auto* image = switchSelectionModeButton->getComponent<Image>())
            image->sprite = shared(app()).selectionModeMove ? moveUnits : selectUnits;
}

void Mobile::update() {
    App& a = app();
    if (shared(a).camEnabled) arrows().moveCamera(a, scene());
    setShown(buttons, battleRunning() && !settingsMenuShown(a, scene()));
    setShown(switchSelectionModeButton, CharacterManager::shared(a).selectionMode);
}

bool Mobile::battleRunning() const {
    // A scene without a start menu counts as running until victory or gameOver is set.
    const Manager::Shared& flow = Manager::shared(app());
    return !shown(flow.StartMenu) && !flow.victory && !flow.gameOver;
}

// The flag stays set until the matching moveCameraButtonUp(), so the camera keeps moving while the
// button is held.
void Mobile::moveCameraButtonDown(std::string direction) {
    if (bool* flag = arrows().held(direction)) *flag = true;
}

void Mobile::moveCameraButtonUp(std::string direction) {
    if (bool* flag = arrows().held(direction)) *flag = false;
}

void Mobile::toggleDeployMode() {
    App& a = app();
    bool on = shared(a).deployMode = !shared(a).deployMode;
    // The reference may still be empty here, so the button is looked up again; without one the
    // mode changes all the same and only the colour is skipped.
    if (!deployUnitsButton) deployUnitsButton = scene().find("Deploy units button");
    Image* image = deployUnitsButton ? deployUnitsButton->getComponent<Image>() : nullptr;
    if (!on) {
        if (image) image->color = Color::white();
        shared(a).camEnabled = true;
        return;
    }
    if (image) image->color = Color::red();
    // Deploy mode and selection mode exclude each other.
    if (CharacterManager::shared(a).selectionMode)
        if (Ref<GameObject> manager = scene().find("Manager"))
            if (auto* commander = manager->getComponent<CharacterManager>()) commander->selectCharacters();
    // update() skips moveCamera() while this is false, even if a direction flag is still set.
    shared(a).camEnabled = false;
}

// Flips the shared value first and picks the picture from the result, with the same pairing as
// start().
void Mobile::switchSelectionMode() {
    bool on = shared(app()).selectionModeMove = !shared(app()).selectionModeMove;
    if (switchSelectionModeButton)
        if (auto* image = switchSelectionModeButton->getComponent<Image>())
            image->sprite = on ? moveUnits : selectUnits;
}

// start() looks up buttons and switchSelectionModeButton by name, so it replaces any value set
// earlier through these fields.
void Mobile::describe(TypeBuilder<Mobile>& t) {
    t.field("moveRight", &Mobile::moveRight)
        .field("moveLeft", &Mobile::moveLeft)
        .field("moveUp", &Mobile::moveUp)
        .field("moveDown", &Mobile::moveDown)
        .field("buttons", &Mobile::buttons)
        .field("switchSelectionModeButton", &Mobile::switchSelectionModeButton)
        .field("moveUnits", &Mobile::moveUnits)
        .field("selectUnits", &Mobile::selectUnits)
        .operation("moveCameraButtonDown", &Mobile::moveCameraButtonDown)
        .operation("moveCameraButtonUp", &Mobile::moveCameraButtonUp)
        .operation("toggleDeployMode", &Mobile::toggleDeployMode)
        .operation("switchSelectionMode", &Mobile::switchSelectionMode);
}

void Mobile::Shared::describe(TypeBuilder<Shared>& t) {
    t.field("camEnabled", &Shared::camEnabled)
        .field("deployMode", &Shared::deployMode)
        .field("selectionModeMove", &Shared::selectionModeMove);
}

}  // namespace battle
