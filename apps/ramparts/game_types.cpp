/*
 * Builds the hooks through which the engine runs this game: class registration for every game
 * module, automatic play, a summary and, with RAMPARTS_WINDOW, the window runner. The autoplay
 * hook returns a step function that picks the duel's or the battle's player by the active scene's
 * name on each call. Autoplay and summary share the duel player through a pointer cell, empty
 * until autoplay has been called.
 */
#include "apps/ramparts/game_types.h"

#include <memory>

#include "ads/ads_types.h"
#include "battle/autoplay_player.h"
#include "battle/battle_types.h"
#include "duel/duel_autoplay_player.h"
#include "duel/duel_types.h"
#include "platform/app/app.h"
#include "platform/scene/scene_manager.h"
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
    // The duel's player from the duel's scenes, the battle's from every other.
    auto duelPlayer = std::make_shared<std::shared_ptr<duel::DuelAutoplayPlayer>>();
    hooks.autoplay = [duelPlayer](platform::App&, const platform::RunnerOptions& options)
        -> std::function<void(platform::App&)> {
        auto player = std::make_shared<battle::AutoplayPlayer>();
        *duelPlayer = std::make_shared<duel::DuelAutoplayPlayer>(options.name);
        // A copy, so this step function keeps its player even if another autoplay call refills the
        // cell.
        auto duel = *duelPlayer;
        return [player, duel](platform::App& app) {
            if (app.scenes().activeSceneName().starts_with("Duel"))
                duel->step(app);
            else
                player->step(app);
        };
    };
    hooks.summary = [duelPlayer](platform::App& app) {
        if (*duelPlayer && (*duelPlayer)->finished()) return (*duelPlayer)->summary();
        return battle::AutoplayPlayer::summary(app);
    };
#ifdef RAMPARTS_WINDOW
    hooks.window = platform::runWindow;
#endif
    return hooks;
}

}  // namespace ramparts
