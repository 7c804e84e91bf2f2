// Ray casts per second against a battlefield of 1,000 colliders, and the cost of a physics step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

// One frame of a battle's physics: a crowd of unit colliders in ranks, every one moved by the game
// each frame as the crowd does, and a volley of arrows (trigger boxes on bodies) flying over them.
void BM_PhysicsStepWithAMarchingCrowd(benchmark::State& state) {
    const int units = int(state.range(0));
    App app;
    auto& ground = app.scene().createObject("ground");
    ground.transform().setLocalScale({field, 1, field});
    ground.addComponent<PlaneCollider>();
    std::vector<Transform*> crowd;
    for (int i = 0; i < units; ++i) {
        auto& go = app.scene().createObject("unit");
        go.transform().setPosition({float(i % 50) * 1.5f - 37, 0, float(i / 50) * 1.5f - 90});
        auto& c = go.addComponent<CapsuleCollider>();
        c.center = {0, 1, 0};
        c.radius = 0.45f;
        crowd.push_back(&go.transform());
    }
    Random& r = app.random();
    std::vector<Rigidbody*> arrows;
    auto launch = [&](Rigidbody& rb) {
        rb.transform().setPosition({r.range(-40.0f, 40.0f), 3, r.range(-90.0f, 60.0f)});
        rb.setVelocity({r.range(-5.0f, 5.0f), 6, r.range(10.0f, 20.0f)});
    };
    for (int i = 0; i < units / 10; ++i) {
        auto& go = app.scene().createObject("arrow");
        auto& c = go.addComponent<BoxCollider>();
        c.isTrigger = true;
        c.collisionGroup = 2;
        c.collisionMask = 1;
        c.size = {0.12f, 0.12f, 0.8f};
        arrows.push_back(&go.addComponent<Rigidbody>());
        launch(*arrows.back());
    }
    app.tick(Time::fixedDeltaTime);
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            float sway = 0.02f * std::sin(float(frame) * 0.1f + float(i));
            crowd[i]->setPosition(crowd[i]->position() + Vector3{sway, 0, 0.06f});
        }
        for (std::size_t i = 0; i < arrows.size(); ++i)
            if ((long(i) + frame) % 90 == 0) launch(*arrows[i]);
        app.tick(Time::fixedDeltaTime);
    }
}
BENCHMARK(BM_PhysicsStepWithAMarchingCrowd)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
