#pragma once

// The battle scenes carry the settings menu too, so tests that load them register both folders.

#include "battle/battle_types.h"
#include "settings/settings_types.h"

namespace battle::test {

inline void registerGameTypes(platform::TypeRegistry& types) {
    battle::registerTypes(types);
    settings::registerTypes(types);
}

}  // namespace battle::test
