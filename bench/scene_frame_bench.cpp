// Cost of the frame loop with many idle behaviours, and of tag look-ups in a large scene.
#include <benchmark/benchmark.h>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

struct Idle : Behaviour {
    void update() override { benchmark::DoNotOptimize(this); }
};

void FrameOfIdleBehaviours(benchmark::State& state) {
    App app;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) app.scene().createObject("idle").addComponent<Idle>();
    app.tick(1.0 / 60);  // starts them
    for (auto _ : state) app.tick(1.0 / 60);
    // The rate is behaviours updated per second, and kInvert turns it into seconds per behaviour,
    // printed with an SI prefix: a 200 microsecond frame over 10,000 behaviours shows as 20n.
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOfIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void SceneWithTags(App& app, int count) {
    for (int i = 0; i < count; ++i) {
        auto& go = app.scene().createObject("unit " + std::to_string(i));
        // Odd numbers become enemies, so 10,000 objects give 5,000 of each tag, and the first
        // Enemy is the second object made.
        go.setTag(i % 2 ? "Enemy" : "Knight");
    }
}

void FindWithTag(benchmark::State& state) {
    App app;
    SceneWithTags(app, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(app.scene().findWithTag("Enemy"));
}
BENCHMARK(FindWithTag);

void FindAllWithTag(benchmark::State& state) {
    App app;
    SceneWithTags(app, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(app.scene().findAllWithTag("Enemy"));
    // Half of the 10,000 objects made above. It is a constant, not counted from the result, so it
    // has to follow a change to that number or to the tagging.
    state.counters["objects_returned"] = 5000;
}
BENCHMARK(FindAllWithTag)->Unit(benchmark::kMicrosecond);

void FindByName(benchmark::State& state) {
    App app;
    SceneWithTags(app, 10000);
    // SceneWithTags names its objects "unit 0" to "unit 9999", so none of them matches.
    for (auto _ : state) benchmark::DoNotOptimize(app.scene().find("Mobile"));
}
BENCHMARK(FindByName);

}  // namespace
