#include "platform/nav/navigation_system.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/prefetch.h"
#include "platform/nav/collider_geometry.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace platform {

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "an agent keeps its target's polygon as unsigned int");

namespace {

constexpr float arriveDistance = 0.05f;  // an agent this close to its path's end has arrived
constexpr float restSlack = 0.1f;        // how far past its stopping distance a resting agent may drift
constexpr int maxPathPolygons = 2048;
constexpr float movedSq = 1e-8f;
constexpr float facingTolerance = 0.1f;       // degrees off its motion at which an agent is turned
constexpr float facingCos = 0.9999985f;       // the cosine of facingTolerance
constexpr std::size_t prefetchDistance = 16;  // agents

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

Vector3 fromFloats(const float* p) { return {p[0], p[1], p[2]}; }

float flatDistanceSq(Vector3 a, Vector3 b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }

struct Bounds {
    Vector3 lo, hi;
};

ColliderGeometry geometryUnder(const GameObject& object) {
    ColliderGeometry g;
    for (Collider* c : object.getComponentsInChildren<Collider>()) g.add(*c);
    return g;
}

}  // namespace

struct NavigationSystem::Impl {
    Impl(Time& clock, Log& log) : clock(clock), log(log) {}
    ~Impl() {
        // The crowd and query refer to the mesh.
        crowd.reset();
        query.reset();
        mesh.reset();
    }

    struct Obstacle {
        NavMeshObstacle* obstacle = nullptr;
        std::vector<Bounds> carved;  // what the mesh has carved for it
        bool pending = true;         // joined since the mesh was made
    };

    Time& clock;
    Log& log;
    std::vector<NavMeshAgent*> agents;  // in the order they joined
    std::vector<NavMeshSurface*> surfaces;
    std::vector<Obstacle> obstacles;
    bool surfacesChanged = false;
    std::vector<Bounds> dirtyAreas;

    std::unique_ptr<NavMeshBuilder> builder;
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<NavCrowd> crowd;
    dtQueryFilter filter;
    float searchLimit = 0;  // half extent beyond which nearest-point searches give up
    double buildSeconds = 0;
    int polygons = 0;

    // The mesh point nearest `p`, searching ever wider boxes.
    bool snap(Vector3 p, dtPolyRef& ref, Vector3& out, float maxDistance) const {
        if (!query) return false;
        float pos[3] = {p.x, p.y, p.z};
        float ext[3] = {2, 4, 2};
        for (;;) {
            float nearest[3];
            ref = 0;
            query->findNearestPoly(pos, ext, &filter, &ref, nearest);
            if (ref) {
                out = fromFloats(nearest);
                return Vector3::distance(out, p) <= maxDistance;
            }
            if (ext[0] > searchLimit) return false;
            for (float& e : ext) e *= 4;
        }
    }

    // Whether `p` stands over polygon `ref` within the mesh's climb of it, which makes the polygon's
    // point under it a nearest point of the mesh: that point. The library finds a height only over
    // the polygon.
    bool over(dtPolyRef ref, Vector3 p, Vector3& out) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
            poly->getType() != DT_POLYTYPE_GROUND)
            return false;
        const float pos[3] = {p.x, p.y, p.z};
        float h = 0;
        if (dtStatusFailed(query->getPolyHeight(ref, pos, &h)) ||
            !(std::abs(p.y - h) <= tile->header->walkableClimb))
            return false;
        out = {p.x, h, p.z};
        return true;
    }

    // The agent's destination taken onto the mesh, into `target` and `targetPoly`; a point off the
    // mesh goes a little way inside its nearest edge. A chased unit moves on a little at a time,
    // mostly within the polygon it was in, which is looked at first.
    void takeOntoMesh(NavMeshAgent& a) {
        dtPolyRef ref = a.targetPoly;
        Vector3 onMesh;
        const bool found = a.asked && ((ref && over(ref, *a.asked, onMesh)) ||
                                       snap(*a.asked, ref, onMesh, std::numeric_limits<float>::infinity()));
        if (!found) {
            a.target.reset();
            a.targetPoly = 0;
            return;
        }
        a.target = flatDistanceSq(onMesh, *a.asked) > 1e-6f ? intoPolygon(ref, onMesh) : onMesh;
        a.targetPoly = ref;
    }

    std::vector<NavCarve> collectCarves(float below) {
        std::vector<NavCarve> carves;
        for (Obstacle& o : obstacles) {
            o.carved.clear();
            o.pending = false;
            if (!o.obstacle->gameObject().activeInHierarchy()) continue;
            for (Collider* c : o.obstacle->gameObject().getComponentsInChildren<Collider>()) {
                ColliderGeometry g;
                g.add(*c);
                NavCarve carve = NavCarve::around(g, below);
                if (carve.outline.empty()) continue;
                o.carved.push_back({carve.lo, carve.hi});
                carves.push_back(std::move(carve));
            }
        }
        return carves;
    }

    void countPolygons() {
        polygons = 0;
        const dtNavMesh& m = *mesh;
        for (int i = 0; i < m.getMaxTiles(); ++i)
            if (const dtMeshTile* tile = m.getTile(i); tile && tile->header)
                polygons += tile->header->polyCount;
    }

    void dropMesh() {
        for (NavMeshAgent* a : agents) forget(*a);
        crowd.reset();
        query.reset();
        mesh.reset();
        builder.reset();
        polygons = 0;
    }

    bool build() {
        auto started = std::chrono::steady_clock::now();
        surfacesChanged = false;
        dirtyAreas.clear();
        dropMesh();
        if (surfaces.empty()) {
            for (Obstacle& o : obstacles) o.pending = false;
            return false;
        }
        const NavMeshSurface& first = *surfaces.front();
        NavBuildSettings settings{.agentRadius = std::max(0.05f, first.agentRadius),
                                  .agentHeight = std::max(0.1f, first.agentHeight),
                                  .maxSlope = std::clamp(first.maxSlope, 0.0f, 89.0f),
                                  .stepHeight = std::max(0.0f, first.stepHeight),
                                  .cellSize = first.cellSize > 0 ? first.cellSize : first.agentRadius / 2};
        ColliderGeometry walkable;
        for (NavMeshSurface* s : surfaces) {
            ColliderGeometry g = geometryUnder(s->gameObject());
            int base = walkable.vertexCount();
            walkable.vertices.insert(walkable.vertices.end(), g.vertices.begin(), g.vertices.end());
            for (int i : g.triangles) walkable.triangles.push_back(base + i);
        }
        std::vector<NavCarve> carves = collectCarves(settings.stepHeight);
        builder = std::make_unique<NavMeshBuilder>(std::move(walkable), settings);
        mesh = builder->build(carves);
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!mesh) {
            builder.reset();
            log.write("Navigation mesh: nothing walkable under the NavMeshSurface objects");
            return false;
        }
        query.reset(dtAllocNavMeshQuery());
        if (!query || dtStatusFailed(query->init(mesh.get(), maxPathPolygons))) {
            query.reset();
            mesh.reset();
            builder.reset();
            log.write("Navigation mesh: no memory for its path queries");
            return false;
        }
        Vector3 size = builder->upper() - builder->lower();
        searchLimit = std::max({size.x, size.y, size.z, 1.0f});
        countPolygons();
        crowd = std::make_unique<NavCrowd>(*query, filter);
        char line[160];
        std::snprintf(line, sizeof line, "Navigation mesh: %d polygons over %.0f x %.0f m built in %.1f ms",
                      polygons, double(size.x), double(size.z), buildSeconds * 1000);
        log.write(line);
        return true;
    }

    void rebuildCarving() {
        std::vector<Bounds> areas;
        areas.swap(dirtyAreas);
        for (Obstacle& o : obstacles)
            if (o.pending) {
                ColliderGeometry g = geometryUnder(o.obstacle->gameObject());
                if (g.vertexCount() == 0) continue;
                Bounds b{g.vertex(0), g.vertex(0)};
                for (int i = 1; i < g.vertexCount(); ++i) {
                    Vector3 v = g.vertex(i);
                    b.lo = {std::min(b.lo.x, v.x), std::min(b.lo.y, v.y), std::min(b.lo.z, v.z)};
                    b.hi = {std::max(b.hi.x, v.x), std::max(b.hi.y, v.y), std::max(b.hi.z, v.z)};
                }
                areas.push_back(b);
            }
        std::vector<NavCarve> carves = collectCarves(builder->settings().stepHeight);
        for (const Bounds& b : areas) builder->rebuild(*mesh, carves, b.lo, b.hi);
        // Polygons found before may be gone.
        for (NavMeshAgent* a : agents) a->targetPoly = 0;
        countPolygons();
        crowd->meshChanged();
    }

    static NavCrowd::Settings settingsOf(const NavMeshAgent& a) {
        return {.radius = std::max(0.05f, a.radius),
                .maxSpeed = std::max(0.0f, a.speed),
                .maxAcceleration = std::max(0.0f, a.acceleration)};
    }

    // Puts the agent into the crowd at the mesh point nearest `at` and its transform there.
    bool join(NavMeshAgent& a, Vector3 at) {
        dtPolyRef ref;
        Vector3 p;
        if (!snap(at, ref, p, std::numeric_limits<float>::infinity())) return false;
        a.crowdIndex = crowd->add(ref, p, settingsOf(a));
        a.requested = false;
        a.resting = false;
        a.currentVelocity = Vector3::zero();
        Transform& t = a.transform();
        t.setPosition(p);
        a.placedPosition = t.position();
        a.crowdPosition = p;
        a.nudged = false;
        return true;
    }

    void leave(NavMeshAgent& a) {
        if (a.crowdIndex < 0) return;
        crowd->remove(a.crowdIndex);
        forget(a);
    }

    static void forget(NavMeshAgent& a) {
        a.crowdIndex = -1;
        a.requested = false;
        a.resting = false;
        a.currentVelocity = Vector3::zero();
        // Taken onto the mesh again when the agent rejoins, whose polygons may have been rebuilt.
        a.targetPoly = 0;
        if (a.asked) a.targetChanged = true;
    }

    void relocate(NavMeshAgent& a, Vector3 to) {
        leave(a);
        join(a, to);
    }

    void syncSettings(NavMeshAgent& a) { crowd->setSettings(a.crowdIndex, settingsOf(a)); }

    // Hands a new destination, a stop or a resumption to the crowd.
    void request(NavMeshAgent& a) {
        int index = a.crowdIndex;
        bool changed = false;
        if (a.targetChanged) {
            a.targetChanged = false;
            a.resting = false;
            changed = true;
            takeOntoMesh(a);
        }
        if (a.isStopped || !a.target) {
            if (a.requested) crowd->resetMoveTarget(index);
            a.requested = false;
            if (!a.target) a.remaining = 0;
            return;
        }
        Vector3 here = crowd->position(index);
        float straight = Vector3::distance(here, *a.target);
        if (a.resting) {
            a.remaining = straight;
            if (straight <= a.stoppingDistance + restSlack) return;
            a.resting = false;
        }
        if (a.requested && !changed) return;
        // The target lies in the polygon it was taken into, as long as that polygon is the mesh's.
        dtPolyRef ref = a.targetPoly;
        Vector3 goal = *a.target;
        if (straight <= std::max(a.stoppingDistance, arriveDistance) ||
            (!ref && !snap(*a.target, ref, goal, 1))) {
            if (a.requested) crowd->resetMoveTarget(index);
            a.requested = false;
            if (straight <= std::max(a.stoppingDistance, arriveDistance)) {
                a.resting = true;
                a.remaining = straight;
            }
            return;
        }
        // A new target while walking replaces the old one in the crowd, which may reuse the path.
        a.requested = crowd->requestMoveTarget(index, ref, goal);
    }

    // A point taken onto the mesh lies on its edge, which an agent kept on the mesh and pressed by
    // its neighbours may never quite reach: move it a little way toward the middle of its polygon.
    Vector3 intoPolygon(dtPolyRef ref, Vector3 onEdge) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount == 0)
            return onEdge;
        Vector3 middle;
        for (int i = 0; i < poly->vertCount; ++i) middle += fromFloats(&tile->verts[poly->verts[i] * 3]);
        middle = middle / float(poly->vertCount);
        Vector3 toward = middle - onEdge;
        toward.y = 0;
        float d = toward.magnitude();
        if (d < 1e-4f) return onEdge;
        Vector3 inside = onEdge + toward / d * std::min(0.2f, d * 0.5f);
        float h = onEdge.y;
        const float pos[3] = {inside.x, inside.y, inside.z};
        if (dtStatusSucceed(query->getPolyHeight(ref, pos, &h))) inside.y = h;
        return inside;
    }

    // After the move: arrivals come to rest; the transform takes the agent's place and turns.
    void settle(NavMeshAgent& a, float dt) {
        int index = a.crowdIndex;
        Vector3 velocity = crowd->velocity(index);
        if (a.requested) {
            a.remaining = crowd->remaining(index);
            if (crowd->hasTarget(index) && a.remaining <= std::max(a.stoppingDistance, arriveDistance)) {
                crowd->halt(index);
                velocity = Vector3::zero();
                a.requested = false;
                a.resting = true;
            }
        }
        a.currentVelocity = velocity;
        Transform& t = a.transform();
        // A unit standing at its fight keeps its transform, and the placements below it stay valid.
        // Nothing moves a transform during the step, so the one read at its start tells whether it
        // was nudged off its place.
        if (Vector3 at = crowd->position(index); at != a.crowdPosition || a.nudged) {
            t.setPosition(at);
            a.placedPosition = t.position();
            a.crowdPosition = at;
        }
        Vector3 flat{velocity.x, 0, velocity.z};
        // Not at a crawl, where avoidance makes the velocity wander.
        float crawl = std::max(0.1f, 0.1f * a.speed);
        if (flat.sqrMagnitude() > crawl * crawl && dt > 0) {
            const Vector3 heading = flat / flat.magnitude();
            Quaternion now = t.rotation();
            // Walking straight on, facing as the last step left it, there is nothing to turn.
            if (now == a.placedRotation && Vector3::dot(heading, a.facing) > facingCos) return;
            // The heading is the flat velocity made unit length as lookRotation would make it.
            Quaternion want = Quaternion::lookRotationUnit(heading);
            float angle = Quaternion::angle(now, want);
            float turn = a.angularSpeed * dt;
            if (angle > facingTolerance)
                t.setRotation(angle <= turn ? want : Quaternion::lerp(now, want, turn / angle));
            a.placedRotation = t.rotation();
            a.facing = angle <= std::max(turn, facingTolerance) ? heading : Vector3::zero();
        }
    }

    // The agents lie wherever their objects were made: each pass over them asks for an agent's
    // memory some agents ahead and for its transform's half as far ahead, once the agent is there.
    [[gnu::always_inline]] void prefetchAhead(std::size_t i) const {
        if (i + prefetchDistance < agents.size())
            prefetchBytes(agents[i + prefetchDistance], sizeof(NavMeshAgent));
        if (i + prefetchDistance / 2 < agents.size())
            prefetchBytes(&agents[i + prefetchDistance / 2]->transform(), sizeof(Transform));
    }

    void step(float dt) {
        // Agents switched off leave; agents switched on join; agents moved by hand are placed anew.
        // Then each hands its request to the crowd, which moves them all; then arrivals and placement.
        for (std::size_t i = 0; i < agents.size(); ++i) {
            prefetchAhead(i);
            NavMeshAgent* a = agents[i];
            if (!a->enabled) {
                leave(*a);
                continue;
            }
            if (a->crowdIndex < 0) {
                join(*a, a->transform().position());
            } else {
                Vector3 p = a->transform().position();
                if ((p - a->placedPosition).sqrMagnitude() > movedSq) {
                    relocate(*a, p);
                } else {
                    a->nudged = p != a->placedPosition;
                    syncSettings(*a);
                }
            }
            if (a->crowdIndex >= 0) request(*a);
        }
        if (dt > 0) crowd->update(dt);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            prefetchAhead(i);
            if (agents[i]->crowdIndex >= 0) settle(*agents[i], dt);
        }
    }
};

NavigationSystem::NavigationSystem(Time& clock, Log& log) : impl(std::make_unique<Impl>(clock, log)) {}

NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::update() {
    Impl& n = *impl;
    if (n.surfacesChanged)
        n.build();
    else if (n.mesh && (!n.dirtyAreas.empty() || std::any_of(n.obstacles.begin(), n.obstacles.end(),
                                                             [](auto& o) { return o.pending; })))
        n.rebuildCarving();
    if (!n.crowd) return;
    n.step(n.clock.deltaTime());
}

bool NavigationSystem::build() { return impl->build(); }

bool NavigationSystem::hasMesh() const { return impl->mesh != nullptr; }

int NavigationSystem::polygonCount() const { return impl->polygons; }

double NavigationSystem::lastBuildSeconds() const { return impl->buildSeconds; }

std::optional<Vector3> NavigationSystem::nearestPoint(Vector3 point, float maxDistance) const {
    dtPolyRef ref;
    Vector3 out;
    if (!impl->snap(point, ref, out, maxDistance)) return std::nullopt;
    return out;
}

std::optional<float> NavigationSystem::pathLength(Vector3 from, Vector3 to) const {
    const Impl& n = *impl;
    dtPolyRef start, end;
    Vector3 a, b;
    if (!n.snap(from, start, a, std::numeric_limits<float>::infinity()) ||
        !n.snap(to, end, b, std::numeric_limits<float>::infinity()))
        return std::nullopt;
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    std::vector<dtPolyRef> path(maxPathPolygons);
    int count = 0;
    if (dtStatusFailed(
            n.query->findPath(start, end, pa, pb, &n.filter, path.data(), &count, maxPathPolygons)) ||
        count == 0 || path[std::size_t(count - 1)] != end)
        return std::nullopt;
    std::vector<float> corners(std::size_t(maxPathPolygons) * 3);
    int cornerCount = 0;
    n.query->findStraightPath(pa, pb, path.data(), count, corners.data(), nullptr, nullptr, &cornerCount,
                              maxPathPolygons);
    float length = 0;
    for (int i = 1; i < cornerCount; ++i)
        length += Vector3::distance(fromFloats(&corners[std::size_t(i - 1) * 3]),
                                    fromFloats(&corners[std::size_t(i) * 3]));
    return length;
}

void NavigationSystem::add(NavMeshAgent& agent) {
    if (std::find(impl->agents.begin(), impl->agents.end(), &agent) == impl->agents.end())
        impl->agents.push_back(&agent);
}

void NavigationSystem::remove(NavMeshAgent& agent) {
    impl->leave(agent);
    std::erase(impl->agents, &agent);
}

void NavigationSystem::add(NavMeshSurface& surface) {
    if (std::find(impl->surfaces.begin(), impl->surfaces.end(), &surface) == impl->surfaces.end())
        impl->surfaces.push_back(&surface);
    impl->surfacesChanged = true;
}

void NavigationSystem::remove(NavMeshSurface& surface) {
    std::erase(impl->surfaces, &surface);
    impl->surfacesChanged = true;
}

void NavigationSystem::add(NavMeshObstacle& obstacle) {
    for (auto& o : impl->obstacles)
        if (o.obstacle == &obstacle) return;
    impl->obstacles.push_back({&obstacle, {}, true});
}

void NavigationSystem::remove(NavMeshObstacle& obstacle) {
    auto& list = impl->obstacles;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.obstacle == &obstacle; });
    if (it == list.end()) return;
    if (impl->mesh) impl->dirtyAreas.insert(impl->dirtyAreas.end(), it->carved.begin(), it->carved.end());
    list.erase(it);
}

void NavigationSystem::warp(NavMeshAgent& agent, Vector3 position) {
    if (agent.crowdIndex >= 0) {
        impl->relocate(agent, position);
        return;
    }
    agent.transform().setPosition(position);
}

}  // namespace platform
