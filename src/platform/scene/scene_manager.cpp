/*
 * Carries out scene changes by name, either at once or from a single remembered request, a later
 * request replacing an earlier one. Both ways go through loadSceneNow, which runs the scene-load
 * sequence before the listeners.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_source.h"

namespace platform {

void SceneManager::loadScene(std::string_view name) { requested = std::string(name); }

void SceneManager::loadSceneNow(std::string_view name) {
    // A direct load cancels any waiting request, which would otherwise replace this scene at the
    // frame's end.
    requested.reset();
    content.loadScene(name);
    sceneLoaded();
    for (auto& l : listeners) l(scene.name());
}

const std::string& SceneManager::activeSceneName() const { return scene.name(); }

void SceneManager::performPendingLoad() {
    if (!requested) return;
    std::string name = std::move(*requested);
    // Moving the string out leaves the optional engaged, so without this a refused load would
    // still count as pending.
    requested.reset();
    if (!content.hasScene(name)) {
        log.write(concat("Scene load refused: no scene \"", name, "\""));
        return;
    }
    try {
        loadSceneNow(name);
    } catch (...) {
        // Bad content is logged and the load dropped; any other fault goes on up.
        std::string fault = content.contentFault(std::current_exception());
        if (fault.empty()) throw;
        log.write(concat("Scene load failed: ", fault));
    }
}

}  // namespace platform
