#include "battle/mobile.h"

#include "battle/cam_controller.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "platform/content/type_registry.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace battle {

using namespace platform;

namespace {
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}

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
    if (shared(a).camEnabled) moveCamera();
    setShown(buttons, battleRunning() && !settingsShown());
    setShown(switchSelectionModeButton, CharacterManager::shared(a).selectionMode);
}

void Mobile::moveCamera() {
    Camera* camera = Camera::main(scene());
    if (!camera) return;
    Transform& t = camera->transform();
    float step = CamController::shared(app()).movespeed * app().time().deltaTime();
    if (moveLeft) t.translate(-t.right() * step, Space::World);
    if (moveRight) t.translate(t.right() * step, Space::World);
    if (moveUp) t.translate(t.up() * step, Space::World);
    if (moveDown) t.translate(-t.up() * step, Space::World);
}

bool Mobile::battleRunning() const {
    const Manager::Shared& flow = Manager::shared(app());
    return !shown(flow.StartMenu) && !flow.victory && !flow.gameOver;
}

// The settings menu is a sibling game folder, so its panel is read through the registry.
bool Mobile::settingsShown() const {
    App& a = app();
    for (const auto& entry : a.types().sharedValues()) {
        if (entry.owner != "Settings") continue;
        const FieldInfo* field = entry.info->field("settingsMenu");
        if (!field) return false;
        DumpContext dc{&a.types()};
        Json path = field->dump(entry.get(a), dc);
        return path.is_string() && shown(scene().findByPath(path.get<std::string>()));
    }
    return false;
}

bool* Mobile::held(const std::string& direction) {
    if (direction == "right") return &moveRight;
    if (direction == "left") return &moveLeft;
    if (direction == "up") return &moveUp;
    if (direction == "down") return &moveDown;
    return nullptr;
}

void Mobile::moveCameraButtonDown(std::string direction) {
    if (bool* flag = held(direction)) *flag = true;
}

void Mobile::moveCameraButtonUp(std::string direction) {
    if (bool* flag = held(direction)) *flag = false;
}

void Mobile::toggleDeployMode() {
    App& a = app();
    bool on = shared(a).deployMode = !shared(a).deployMode;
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
    shared(a).camEnabled = false;
}

void Mobile::switchSelectionMode() {
    bool on = shared(app()).selectionModeMove = !shared(app()).selectionModeMove;
    if (switchSelectionModeButton)
        if (auto* image = switchSelectionModeButton->getComponent<Image>())
            image->sprite = on ? moveUnits : selectUnits;
}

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
