// A 5,000-unit battle fought for 10 s and its state dumped to a file, as a headless run with --dump
// ends: the time to write the dump, its size and the process's peak memory. Run it alone (or under
// /usr/bin/time -v) for the peak to be this run's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "battle_setup.h"
#include "platform/app/state_dump.h"

using namespace platform;

namespace {

void BattleDump(benchmark::State& state) {
    App app(battle_bench::battleOptions());
    app.scenes().loadSceneNow("Battle");
    battle_bench::deployArmies(app, int(state.range(0)));
    battle_bench::pressStart(app);
    for (int f = 0; f < 600; ++f) app.tick(1.0 / 60);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("battle_dump_bench_" + std::to_string(::getpid()) + ".json");
    for (auto _ : state) {
        std::ofstream out(file);
        if (!writeState(app, out)) state.SkipWithError("the dump could not be written");
    }
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    std::filesystem::remove(file, error);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["dump_mb"] = double(bytes) / 1e6;
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BattleDump)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
