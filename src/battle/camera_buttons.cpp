/*
 * Maps direction words to a touch layout's held flags, moves the main camera by those flags, and
 * reads another class's shared value by name to learn whether the settings panel shows. The flags
 * are references into the layout's class, so a write through held counts at the next moveCamera.
 */
#include "battle/camera_buttons.h"

#include "battle/cam_controller.h"
#include "platform/content/type_registry.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace battle {

using namespace platform;

// Constness does not pass through reference members, so a const method can hand out writable
// flags.
bool* CameraButtons::held(const std::string& direction) const {
    if (direction == "right") return &moveRight;
    if (direction == "left") return &moveLeft;
    if (direction == "up") return &moveUp;
    if (direction == "down") return &moveDown;
    return nullptr;
}

void CameraButtons::moveCamera(App& app, Scene& scene) const {
    Camera* camera = Camera::main(scene);
    if (!camera) return;
    Transform& t = camera->transform();
    float step = CamController::shared(app).movespeed * app.time().deltaTime();
    // The axes are already in world space, so the move has to be made there too.
    if (moveLeft) t.translate(-t.right() * step, Space::World);
    if (moveRight) t.translate(t.right() * step, Space::World);
    if (moveUp) t.translate(t.up() * step, Space::World);
    if (moveDown) t.translate(-t.up() * step, Space::World);
}

bool settingsMenuShown(App& app, Scene& scene) {
    for (const auto& entry : app.types().sharedValues()) {
        if (entry.owner != "Settings") continue;
        const FieldInfo* field = entry.info->field("settingsMenu");
        if (!field) return false;
        DumpContext dc{&app.types()};
        Json path = field->dump(entry.get(app), dc);
        if (!path.is_string()) return false;
        // The stored value is a scene path. A missing owner, field, string or object all count as
        // not shown, as does a panel under an inactive parent.
        Ref<GameObject> menu = scene.findByPath(path.get<std::string>());
        return menu && menu->activeInHierarchy();
    }
    return false;
}

}  // namespace battle
