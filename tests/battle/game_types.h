#pragma once

// The battle scenes carry the settings menu and the ad placements too, so tests that load them
// register those folders as well.

#include "ads/ads_types.h"
#include "battle/battle_types.h"
#include "settings/settings_types.h"

namespace battle::test {

inline void registerGameTypes(platform::TypeRegistry& types) {
    battle::registerTypes(types);
    settings::registerTypes(types);
    ::ads::registerTypes(types);
}

}  // namespace battle::test
