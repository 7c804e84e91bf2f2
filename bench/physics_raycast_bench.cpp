// Ray casts per second against a battlefield of 1,000 colliders.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/app/app.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/plane_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

constexpr int colliders = 1000;
constexpr float field = 200;

void populate(App& app) {
    Random& r = app.random();
    auto& ground = app.scene().createObject("ground");
    ground.transform().setLocalScale({field, 1, field});
    ground.addComponent<PlaneCollider>();
    for (int i = 1; i < colliders; ++i) {
        auto& go = app.scene().createObject("thing");
        go.transform().setPosition(
            {r.range(-field / 2, field / 2), r.range(0.0f, 3.0f), r.range(-field / 2, field / 2)});
        go.transform().setEulerAngles({0, r.range(0.0f, 360.0f), 0});
        switch (i % 3) {
            case 0:
                go.addComponent<BoxCollider>().size = {r.range(0.5f, 4.0f), r.range(0.5f, 4.0f),
                                                       r.range(0.5f, 4.0f)};
                break;
            case 1:
                go.addComponent<SphereCollider>().radius = r.range(0.3f, 1.5f);
                break;
            default:
                go.addComponent<CapsuleCollider>().radius = 0.45f;
                break;
        }
        // One in ten is a trigger, which rays pass.
        if (i % 10 == 0) go.getComponent<Collider>()->isTrigger = true;
    }
    app.tick(Time::fixedDeltaTime);
}

// Rays from a camera height down onto the field, as the pointer ray of a move order.
void BM_RaycastFromAboveUnbounded(benchmark::State& state) {
    App app;
    populate(app);
    Random& r = app.random();
    int hits = 0;
    for (auto _ : state) {
        Vector3 target{r.range(-90.0f, 90.0f), 0, r.range(-90.0f, 90.0f)};
        Vector3 origin{0, 40, -60};
        auto hit = app.physics().raycast(origin, target - origin);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_fraction"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastFromAboveUnbounded);

// Short level rays with a maximum length, as a unit looking for the ground or a target.
void BM_RaycastShortBounded(benchmark::State& state) {
    App app;
    populate(app);
    Random& r = app.random();
    int hits = 0;
    for (auto _ : state) {
        Vector3 origin{r.range(-90.0f, 90.0f), 1, r.range(-90.0f, 90.0f)};
        float a = r.range(0.0f, 6.2831853f);
        auto hit = app.physics().raycast(origin, {std::cos(a), 0, std::sin(a)}, 10);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_fraction"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastShortBounded);

// One fixed step with the 1,000 colliders still and 100 bodies falling among them.
void BM_PhysicsStepWith100Bodies(benchmark::State& state) {
    App app;
    populate(app);
    Random& r = app.random();
    for (int i = 0; i < 100; ++i) {
        auto& go = app.scene().createObject("body");
        go.transform().setPosition({r.range(-90.0f, 90.0f), r.range(5.0f, 30.0f), r.range(-90.0f, 90.0f)});
        go.addComponent<SphereCollider>();
        go.addComponent<Rigidbody>();
    }
    for (auto _ : state) app.tick(Time::fixedDeltaTime);
}
BENCHMARK(BM_PhysicsStepWith100Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
