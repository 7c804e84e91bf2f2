#include "apps/ramparts/game_types.h"

#include "battle/battle_types.h"
#include "sandbox/sandbox_types.h"

namespace ramparts {

platform::GameHooks gameHooks() {
    platform::GameHooks hooks;
    hooks.registerTypes = [](platform::TypeRegistry& types) { sandbox::registerTypes(types);
        battle::registerTypes(types); };
    return hooks;
}

}  // namespace ramparts
