// Crowd update cost per agent on a 200 x 200 battlefield, and the time to build its mesh.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "army_ranks.h"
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

void makeGround(App& app) {
    auto& ground = app.scene().createObject("ground");
    ground.transform().setLocalScale({field, 1, field});
    ground.addComponent<PlaneCollider>();
    ground.addComponent<NavMeshSurface>().agentRadius = 0.45f;
}

// The ground alone, its mesh built.
void makeOpenGround(App& app) {
    makeGround(app);
    app.navigation().build();
}

NavMeshAgent& addAgent(App& app, Vector3 at, float radius, float stoppingDistance, Vector3 destination) {
    auto& go = app.scene().createObject("unit");
    go.transform().setPosition(at);
    auto& a = go.addComponent<NavMeshAgent>();
    a.radius = radius;
    a.stoppingDistance = stoppingDistance;
    a.setDestination(destination);
    return a;
}

// Pairs of agents standing closer than 0.9 of their radii's sum.
int closePairs(const std::vector<NavMeshAgent*>& agents) {
    int pairs = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j) {
            Vector3 d = agents[i]->transform().position() - agents[j]->transform().position();
            if (std::hypot(d.x, d.z) < 0.9f * (agents[i]->radius + agents[j]->radius)) ++pairs;
        }
    return pairs;
}

// The bits of every agent's place, turn and velocity: a change meant to be a pure speed-up keeps it.
std::string stateHash(const std::vector<NavMeshAgent*>& agents) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](float f) {
        h ^= std::bit_cast<std::uint32_t>(f);
        h *= 1099511628211ull;
    };
    for (const NavMeshAgent* a : agents) {
        const Vector3 p = a->transform().position(), v = a->velocity();
        const Quaternion q = a->transform().rotation();
        for (float f : {p.x, p.y, p.z, v.x, v.y, v.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    char label[40];
    std::snprintf(label, sizeof label, "hash=%016llx", static_cast<unsigned long long>(h));
    return label;
}

// The cost of a frame over `frames` steps of the crowd that `deploy` stands on open ground, and the
// pairs that then stand closer than 0.9 of their radii's sum.
template <class Deploy>
void timeCrowd(benchmark::State& state, int frames, Deploy deploy) {
    int overlaps = 0;
    std::string hash;
    for (auto _ : state) {
        state.PauseTiming();
        App app;
        makeOpenGround(app);
        const std::vector<NavMeshAgent*> agents = deploy(app);
        state.ResumeTiming();
        for (int f = 0; f < frames; ++f) app.tick(1.0 / 60);
        state.PauseTiming();
        overlaps = closePairs(agents);
        hash = stateHash(agents);
        state.ResumeTiming();
    }
    state.SetLabel(hash);
    state.counters["overlaps"] = overlaps;
    state.counters["per_frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The ground and 40 castle parts (walls and towers) carved out of it.
void makeField(App& app) {
    makeGround(app);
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
        Vector3 at = randomPoint(r);
        agents.push_back(&addAgent(app, at, 0.45f, 1.5f, randomPoint(r)));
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

// Agents of two sizes sent to one point of open ground from all around and left 20 s to settle.
void BM_CrowdGather(benchmark::State& state) {
    const int count = int(state.range(0));
    timeCrowd(state, 1200, [&](App& app) {
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < count; ++i) {
            float angle = float(i) * 0.7f, reach = 8 + float(i % 20);
            agents.push_back(&addAgent(app, {reach * std::cos(angle), 0, reach * std::sin(angle)},
                                       i % 2 ? 0.45f : 0.35f, i % 3 ? 0.5f : 1.5f, {0, 0, 0}));
        }
        return agents;
    });
}
BENCHMARK(BM_CrowdGather)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two armies deployed in ranks 25 abreast, as the battle deploys them (at 5,000 the ranks stand
// closer than a unit's width), each unit sent to its mirror point in the other army: the dense
// meeting of the battle's crowd without its fighting, over 10 s.
void BM_CrowdRanks(benchmark::State& state) {
    const int perSide = int(state.range(0)) / 2;
    timeCrowd(state, 600, [&](App& app) {
        std::vector<NavMeshAgent*> agents;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) {
                Vector3 at = battle_bench::rankPlace(side, i, perSide);
                agents.push_back(&addAgent(app, at, 0.45f, 1.5f, {at.x, 0, -at.z}));
            }
        return agents;
    });
}
BENCHMARK(BM_CrowdRanks)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
