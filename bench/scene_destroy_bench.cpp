// Cost of destroying many objects at the end of one frame, and of unloading a scene, by scene size.
#include <benchmark/benchmark.h>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

struct Unit : Behaviour {
    void update() override { benchmark::DoNotOptimize(this); }
};

// Units of one name and tag, as a battle's are, each with one behaviour, all started.
void populate(App& app, int count) {
    for (int i = 0; i < count; ++i) {
        auto& go = app.scene().createObject("Knight");
        go.setTag("Enemy");
        go.addComponent<Unit>();
    }
    app.tick(1.0 / 60);
}

void perObject(benchmark::State& state, int count) {
    state.counters["ns_per_object"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every object destroyed in one frame: the requests and the end-of-frame flush.
void DestroyAllInOneFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    App app;
    for (auto _ : state) {
        state.PauseTiming();
        populate(app, count);
        std::vector<Ref<GameObject>> doomed;
        for (const auto& o : app.scene().objects()) doomed.emplace_back(o.get());
        state.ResumeTiming();
        for (auto& r : doomed) app.scene().destroy(*r);
        app.scene().flushDestroyed();
    }
    perObject(state, count);
}
BENCHMARK(DestroyAllInOneFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A scene load's removal of the scene it replaces.
void UnloadScene(benchmark::State& state) {
    const int count = int(state.range(0));
    App app;
    for (auto _ : state) {
        state.PauseTiming();
        populate(app, count);
        state.ResumeTiming();
        app.scene().clearForLoad("Next");
    }
    perObject(state, count);
}
BENCHMARK(UnloadScene)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
