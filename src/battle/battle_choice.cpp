/*
 * Loads the battle scene that suits the pointer. A click with an id of zero or more counts as
 * touch, a negative one as the mouse.
 */
#include "battle/battle_choice.h"

#include "battle/shop.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace battle {

void BattleChoice::onPointerClick(const platform::PointerEventData& e) { choose(e.pointerId >= 0); }

void BattleChoice::choose(bool touch) {
    // An empty touchScene falls back to scene, so one layout can serve both.
    const std::string& name = touch && !touchScene.empty() ? touchScene : scene;
    if (name.empty()) return;
    // Set before loading, and kept with the app's shared values for the next scene to read;
    // without openShop it is left as it was.
    if (openShop) Shop::shared(app()).openOnStart = true;
    app().scenes().loadScene(name);
}

void BattleChoice::describe(platform::TypeBuilder<BattleChoice>& t) {
    t.field("scene", &BattleChoice::scene)
        .field("touchScene", &BattleChoice::touchScene)
        .field("openShop", &BattleChoice::openShop)
        .operation("choose", &BattleChoice::choose);
}

}  // namespace battle
