// Cost of stopping the routines of a behaviour that holds many, beside another that holds as many.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

// Its routine waits for 1000 seconds and the benchmark below never ticks the App, so the routines
// started there are still waiting when stopAllRoutines runs.
struct Waiting : Behaviour {
    Routine wait() { co_await WaitForSeconds{1000.0f}; }
};

void StopAllRoutinesOfOneOwner(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<App>();
        auto& stopped = app->scene().createObject("stopped").addComponent<Waiting>();
        auto& kept = app->scene().createObject("kept").addComponent<Waiting>();
        // Starting them in turn interleaves the two owners' routines in start order, so those to
        // stop do not form one unbroken run.
        for (int i = 0; i < count; ++i) {
            stopped.startRoutine(stopped.wait());
            kept.startRoutine(kept.wait());
        }
        state.ResumeTiming();
        stopped.stopAllRoutines();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
// Counts are 1024, 4096, 16384 and 65536; Complexity fits a growth curve to the times, using the
// SetComplexityN values.
BENCHMARK(StopAllRoutinesOfOneOwner)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
