#include "apps/ramparts/game_types.h"

#include "battle/battle_types.h"
#include "sandbox/sandbox_types.h"
#include "settings/settings_types.h"

#ifdef RAMPARTS_WINDOW
#include "platform/app/window/window_runner.h"
#endif

namespace ramparts {

platform::GameHooks gameHooks() {
    platform::GameHooks hooks;
    hooks.registerTypes = [](platform::TypeRegistry& types) { sandbox::registerTypes(types);
        battle::registerTypes(types);
        settings::registerTypes(types); };
#ifdef RAMPARTS_WINDOW
    hooks.window = platform::runWindow;
#endif
    return hooks;
}

}  // namespace ramparts
