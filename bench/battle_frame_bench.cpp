// Time per frame of the started Battle scene with two armies on the field, fighting as they meet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ads/ads_types.h"
#include "battle/battle_types.h"
#include "battle/character.h"
#include "battle/unit_state_hash.h"
#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/content/content.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

using namespace platform;

namespace {

// Half the units per side, in ranks filling each side's half of the field.
void deployArmies(App& app, int units) {
    const char* player[] = {"Knight", "Knight", "Archer", "Skeleton"};
    const char* enemy[] = {"Enemy knight", "Enemy knight", "Enemy archer", "Enemy skeleton"};
    const int perSide = units / 2;
    const int columns = perSide < 50 ? 10 : 25;
    const int rows = (perSide + columns - 1) / columns;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < perSide; ++i) {
            float x = -17 + 34.0f * (float(i % columns) + 0.5f) / float(columns);
            float depth = 40.0f * (float(i / columns) + 0.5f) / float(rows);
            float z = side == 0 ? -2 - depth : 2 + depth;
            const char* kind = side == 0 ? player[i % 4] : enemy[i % 4];
            app.scene().instantiate(app.content().findTemplate(kind), Vector3{x, 0, z},
                                    Quaternion::identity());
        }
    }
}

// A click on the start panel's button, as the player gives it: the battle clock runs from here on.
void pressStart(App& app) {
    app.tick(1.0 / 60);  // the scene starts and lays out its interface
    Ref<GameObject> button = app.scene().findByPath("Canvas/Start panel/Start button");
    if (!button) return;
    auto center = scenario_support::widgetCenter(app, *button);
    if (!center) return;
    app.input().post({.kind = InputEvent::Kind::PointerMove, .position = *center});
    app.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    app.tick(1.0 / 60);
    app.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    app.tick(1.0 / 60);
}

// Living units with another closer than their own radius: a stacked crowd.
double shareOfStackedUnits(App& app) {
    std::vector<battle::Character*> units = app.scene().findObjectsOfType<battle::Character>();
    int stacked = 0;
    for (battle::Character* u : units) {
        float r = u->agent ? u->agent->radius : 0;
        Vector3 p = u->transform().position();
        for (battle::Character* v : units)
            if (v != u && Vector3::distance(p, v->transform().position()) < r) {
                ++stacked;
                break;
            }
    }
    return units.empty() ? 0 : double(stacked) / double(units.size());
}

void BattleFrame(benchmark::State& state, battle::Character::TargetSearch search) {
    App::Options options;
    options.registerTypes = [](TypeRegistry& types) {
        battle::registerTypes(types);
        settings::registerTypes(types);
        ::ads::registerTypes(types);
    };
    App app(options);
    battle::Character::shared(app).targetSearch = search;
    app.scenes().loadSceneNow("Battle");
    deployArmies(app, int(state.range(0)));
    pressStart(app);
    if (app.time().timeScale() == 0) state.SkipWithError("the battle did not start");
    const std::size_t before = app.scene().objects().size();
    for (auto _ : state) app.tick(1.0 / 60);
    state.counters["objects_before"] = double(before);
    state.counters["objects_after"] = double(app.scene().objects().size());
    state.counters["stacked_units"] =
        benchmark::Counter(shareOfStackedUnits(app), benchmark::Counter::kDefaults);
    char hash[40];
    std::snprintf(hash, sizeof hash, "hash=%016llx",
                  static_cast<unsigned long long>(battle::unitStateHash(app.scene())));
    state.SetLabel(hash);
}
// A fixed run of 10 s of battle, so every size measures the same stretch of the fight.
// Both searches in one binary give the same battle; the label's hash shows it.
BENCHMARK_CAPTURE(BattleFrame, index, battle::Character::TargetSearch::Index)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BattleFrame, reference, battle::Character::TargetSearch::Reference)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
