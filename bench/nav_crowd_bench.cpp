// Crowd update cost per agent on a 200 x 200 battlefield, and the time to build its mesh.

#include <benchmark/benchmark.h>

#include "platform/app/app.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/plane_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

constexpr float field = 200;

// The ground and 40 castle parts (walls and towers) carved out of it.
void makeField(App& app) {
    auto& ground = app.scene().createObject("ground");
    ground.transform().setLocalScale({field, 1, field});
    ground.addComponent<PlaneCollider>();
    ground.addComponent<NavMeshSurface>().agentRadius = 0.45f;
    Random& r = app.random();
    for (int i = 0; i < 40; ++i) {
        auto& part = app.scene().createObject("castle part");
        part.transform().setPosition({r.range(-90.0f, 90.0f), 0, r.range(-90.0f, 90.0f)});
        part.transform().setEulerAngles({0, r.range(0.0f, 180.0f), 0});
        auto& box = part.addComponent<BoxCollider>();
        box.size = i % 2 ? Vector3{8, 4, 1.5f} : Vector3{3, 7, 3};
        box.center = {0, box.size.y / 2, 0};
        part.addComponent<NavMeshObstacle>();
    }
}

Vector3 randomPoint(Random& r) { return {r.range(-95.0f, 95.0f), 0, r.range(-95.0f, 95.0f)}; }

void BM_NavMeshBuild200x200(benchmark::State& state) {
    App app;
    makeField(app);
    for (auto _ : state) benchmark::DoNotOptimize(app.navigation().build());
    state.counters["polygons"] = app.navigation().polygonCount();
}
BENCHMARK(BM_NavMeshBuild200x200)->Unit(benchmark::kMillisecond);

// One navigation step of 1/60 s with every agent walking to a far point of its own; agents that
// arrive are sent on, so the crowd stays on the move.
void BM_CrowdUpdate(benchmark::State& state) {
    const int count = int(state.range(0));
    App app;
    makeField(app);
    app.navigation().build();
    Random& r = app.random();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        auto& go = app.scene().createObject("unit");
        go.transform().setPosition(randomPoint(r));
        auto& a = go.addComponent<NavMeshAgent>();
        a.radius = 0.45f;
        a.stoppingDistance = 1.5f;
        a.setDestination(randomPoint(r));
        agents.push_back(&a);
    }
    // Into the crowd, with the first paths found.
    for (int i = 0; i < 30; ++i) app.tick(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        app.navigation().update();
        if (++frame % 30 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (a->velocity() == Vector3::zero()) a->setDestination(randomPoint(r));
            state.ResumeTiming();
        }
    }
    state.counters["per_agent"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
