/*
 * Hands a scene name unchanged to the app's scene manager, and registers that call so it can be
 * reached by name.
 */
#include "battle/load_scene.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace battle {

void loadScene::LoadScene(std::string scenename) { app().scenes().loadScene(scenename); }

void loadScene::describe(platform::TypeBuilder<loadScene>& t) {
    t.operation("LoadScene", &loadScene::LoadScene);
}

}  // namespace battle
