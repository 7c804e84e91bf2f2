// Time per frame of the Battle scene with two armies on the field, fighting as they meet.
#include <benchmark/benchmark.h>

#include "battle/battle_types.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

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

void BattleFrame(benchmark::State& state) {
    App::Options options;
    options.registerTypes = battle::registerTypes;
    App app(options);
    app.scenes().loadSceneNow("Battle");
    deployArmies(app, int(state.range(0)));
    app.tick(1.0 / 60);  // starts them and lets the agents join the crowd
    for (auto _ : state) app.tick(1.0 / 60);
    state.counters["objects"] = double(app.scene().objects().size());
}
// A fixed run of 10 s of battle, so both sizes measure the same stretch of the fight.
BENCHMARK(BattleFrame)->Arg(200)->Arg(2000)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
