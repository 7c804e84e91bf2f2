// The started Battle scene with two armies on the field, as the battle benches run it.
#pragma once

#include <cstdio>
#include <string>

#include "ads/ads_types.h"
#include "army_ranks.h"
#include "battle/battle_types.h"
#include "battle/unit_state_hash.h"
#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/content/content.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

namespace battle_bench {

inline platform::App::Options battleOptions() {
    platform::App::Options options;
    options.registerTypes = [](platform::TypeRegistry& types) {
        battle::registerTypes(types);
        settings::registerTypes(types);
        ::ads::registerTypes(types);
    };
    return options;
}

// Half the units per side, in ranks filling each side's half of the field.
inline void deployArmies(platform::App& app, int units) {
    const char* player[] = {"Knight", "Knight", "Archer", "Skeleton"};
    const char* enemy[] = {"Enemy knight", "Enemy knight", "Enemy archer", "Enemy skeleton"};
    const int perSide = units / 2;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < perSide; ++i) {
            const char* kind = side == 0 ? player[i % 4] : enemy[i % 4];
            app.scene().instantiate(app.content().findTemplate(kind), rankPlace(side, i, perSide),
                                    platform::Quaternion::identity());
        }
    }
}

// A click on the start panel's button, as the player gives it: the battle clock runs from here on.
inline void pressStart(platform::App& app) {
    using platform::InputEvent;
    app.tick(1.0 / 60);  // the scene starts and lays out its interface
    platform::Ref<platform::GameObject> button = app.scene().findByPath("Canvas/Start panel/Start button");
    if (!button) return;
    auto center = platform::scenario_support::widgetCenter(app, *button);
    if (!center) return;
    app.input().post({.kind = InputEvent::Kind::PointerMove, .position = *center});
    app.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    app.tick(1.0 / 60);
    app.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    app.tick(1.0 / 60);
}

// The benchmark label that shows two runs played the same battle.
inline std::string stateHashLabel(platform::App& app) {
    char hash[40];
    std::snprintf(hash, sizeof hash, "hash=%016llx",
                  static_cast<unsigned long long>(battle::unitStateHash(app.scene())));
    return hash;
}

}  // namespace battle_bench
