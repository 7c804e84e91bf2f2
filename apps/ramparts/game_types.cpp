#include "apps/ramparts/game_types.h"

#include <memory>

#include "ads/ads_types.h"
#include "battle/autoplay_player.h"
#include "battle/battle_types.h"
#include "duel/duel_types.h"
#include "sandbox/sandbox_types.h"
#include "settings/settings_types.h"

#ifdef RAMPARTS_WINDOW
#include "platform/app/window/window_runner.h"
#endif

namespace ramparts {

platform::GameHooks gameHooks() {
    platform::GameHooks hooks;
    hooks.registerTypes = [](platform::TypeRegistry& types) {
        sandbox::registerTypes(types);
        battle::registerTypes(types);
        duel::registerTypes(types);
        settings::registerTypes(types);
        ads::registerTypes(types);
    };
    hooks.autoplay = [](platform::App&) -> std::function<void(platform::App&)> {
        auto player = std::make_shared<battle::AutoplayPlayer>();
        return [player](platform::App& app) { player->step(app); };
    };
    hooks.summary = battle::AutoplayPlayer::summary;
#ifdef RAMPARTS_WINDOW
    hooks.window = platform::runWindow;
#endif
    return hooks;
}

}  // namespace ramparts
