// Time of one redraw of the battle's minimap with many units on the field: the dots, castles and
// camera outline that it writes each frame while shown.
#include <benchmark/benchmark.h>

#include <string>

#include "ads/ads_types.h"
#include "battle/battle_types.h"
#include "battle/manager.h"
#include "battle/minimap.h"
#include "platform/app/app.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "settings/settings_types.h"

using namespace platform;

namespace {

void MinimapRedraw(benchmark::State& state) {
    App::Options options;
    options.registerTypes = [](TypeRegistry& types) {
        battle::registerTypes(types);
        settings::registerTypes(types);
        ::ads::registerTypes(types);
    };
    options.screenWidth = 1280;
    options.screenHeight = 720;
    App app(options);
    app.scenes().loadSceneNow("Battle");
    app.tick(1.0 / 60);
    if (auto* manager = app.scene().findObjectOfType<battle::Manager>()) manager->startGame();
    // Bare tagged objects: the minimap reads nothing of a unit but its tag and position.
    const int units = int(state.range(0));
    for (int i = 0; i < units; ++i) {
        GameObject& o = app.scene().createObject("Unit " + std::to_string(i));
        o.setTag(i % 2 ? "Enemy" : "Knight");
        o.transform().setPosition({-20 + float(i % 40), 0, -60 + 120.0f * float(i) / float(units)});
    }
    app.tick(1.0 / 60);
    auto* map = app.scene().findObjectOfType<battle::Minimap>();
    if (!map) {
        state.SkipWithError("no minimap in the Battle scene");
        return;
    }
    for (auto _ : state) {
        map->lateUpdate();
        benchmark::DoNotOptimize(map->knightDots.data());
    }
    state.counters["dots"] = double(map->knightDots.size() + map->enemyDots.size());
}

}  // namespace

BENCHMARK(MinimapRedraw)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
