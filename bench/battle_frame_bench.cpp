// Time per frame of the started Battle scene with two armies on the field, fighting as they meet.
#include <benchmark/benchmark.h>

#include "battle/character.h"
#include "battle_setup.h"
#include "platform/nav/nav_mesh_agent.h"

using namespace platform;

namespace {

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
    App app(battle_bench::battleOptions());
    battle::Character::shared(app).targetSearch = search;
    app.scenes().loadSceneNow("Battle");
    battle_bench::deployArmies(app, int(state.range(0)));
    battle_bench::pressStart(app);
    if (app.time().timeScale() == 0) state.SkipWithError("the battle did not start");
    const std::size_t before = app.scene().objects().size();
    for (auto _ : state) app.tick(1.0 / 60);
    state.counters["objects_before"] = double(before);
    state.counters["objects_after"] = double(app.scene().objects().size());
    state.counters["stacked_units"] =
        benchmark::Counter(shareOfStackedUnits(app), benchmark::Counter::kDefaults);
    state.SetLabel(battle_bench::stateHashLabel(app));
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

// The search that every death sets off, alone: every unit of a 5,000-unit battle 5 s in (fronts
// met, rear ranks still far from any enemy) searches once, as at a death. The same choices in
// both modes; the label's hash shows it.
void RetargetAll(benchmark::State& state, battle::Character::TargetSearch search) {
    App app(battle_bench::battleOptions());
    battle::Character::shared(app).targetSearch = search;
    app.scenes().loadSceneNow("Battle");
    battle_bench::deployArmies(app, int(state.range(0)));
    battle_bench::pressStart(app);
    for (int f = 0; f < 300; ++f) app.tick(1.0 / 60);
    // Once before timing, so that every timed search starts from the choices it makes itself.
    battle::Character::retargetAll(app, nullptr);
    for (auto _ : state) {
        // As at the first death after a move: every list gathered and every unit searching.
        battle::Character::shared(app).candidates.clear();
        battle::Character::retargetAll(app, nullptr);
    }
    state.SetLabel(battle_bench::stateHashLabel(app));
}
BENCHMARK_CAPTURE(RetargetAll, index, battle::Character::TargetSearch::Index)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RetargetAll, reference, battle::Character::TargetSearch::Reference)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
