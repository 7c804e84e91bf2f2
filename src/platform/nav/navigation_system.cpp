#include "platform/nav/navigation_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/nav/collider_geometry.h"
#include "platform/nav/crowd_separation.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace platform {
namespace {

constexpr float arriveDistance = 0.05f;  // an agent this close to its path's end has arrived
constexpr float restSlack = 0.1f;        // how far past its stopping distance a resting agent may drift
constexpr int maxPathPolygons = 2048;
constexpr float movedSq = 1e-8f;
// At most this many passes of the full pairwise push after each crowd step; fewer once no pair
// overlaps by more than a sliver.
constexpr int separationPasses = 12;
constexpr unsigned shortcutPeriod = 8;
constexpr float facingTolerance = 0.1f;  // degrees off its motion at which an agent is turned

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vector3 fromFloats(const float* p) { return {p[0], p[1], p[2]}; }

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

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
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> byIndex;  // crowd slot -> agent
    int members = 0;
    float crowdRadius = 0;
    CrowdSeparation separation;
    std::vector<CrowdSeparation::Disc> discs;
    std::vector<int> discSlots;
    unsigned steps = 0;     // crowd steps taken, to share out the path shortcuts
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
        byIndex.clear();
        members = 0;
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
        makeCrowd(std::max(64, nextPowerOfTwo(int(agents.size()))), crowdRadiusFor(0));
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
        countPolygons();
    }

    float crowdRadiusFor(float extra) const {
        float r = std::max(1.0f, extra);
        for (NavMeshAgent* a : agents) r = std::max(r, a->radius);
        return r;
    }

    // A new crowd of `capacity` slots; agents already in one move over with their velocities.
    void makeCrowd(int capacity, float maxRadius) {
        struct Carried {
            NavMeshAgent* agent;
            Vector3 position, velocity;
        };
        std::vector<Carried> carried;
        if (crowd)
            for (NavMeshAgent* a : byIndex)
                if (a) {
                    const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex);
                    carried.push_back({a, fromFloats(ag->npos), fromFloats(ag->vel)});
                    a->crowdIndex = -1;
                }
        crowd.reset(dtAllocCrowd());
        // The crowd fails to start only when it cannot allocate its slots.
        if (!crowd || !crowd->init(capacity, maxRadius, mesh.get())) throw std::bad_alloc();
        // One ring of five directions, not refined: in a dense battle the pairwise push after the
        // step keeps units apart, and each further ring or refinement cost more than it steered.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 1;
        avoid.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        crowdRadius = maxRadius;
        byIndex.assign(std::size_t(capacity), nullptr);
        members = 0;
        for (const Carried& c : carried)
            if (join(*c.agent, c.position))
                if (dtCrowdAgent* ag = crowd->getEditableAgent(c.agent->crowdIndex)) {
                    const float v[3] = {c.velocity.x, c.velocity.y, c.velocity.z};
                    dtVcopy(ag->vel, v);
                }
    }

    static dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
        dtCrowdAgentParams p{};
        p.radius = std::max(0.05f, a.radius);
        p.height = std::max(0.1f, a.height);
        p.maxAcceleration = std::max(0.0f, a.acceleration);
        p.maxSpeed = std::max(0.0f, a.speed);
        // Three radii reach the units touching one in a packed rank, which are all that its
        // avoidance and separation need there; the wider ring cost more in lookups and sampling
        // than all the steering.
        p.collisionQueryRange = p.radius * 3;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        p.separationWeight = 2;
        return p;
    }

    // Avoidance samples velocities against the neighbours and walls the agent had at the last step;
    // an agent standing still, or walking with nothing near, steers straight and saves the sampling.
    // A neighbour that has just come close is left to the push-apart for one step.
    // The shortcut along the path by line of sight is looked for by one agent in
    // `shortcutPeriod` at each step, in turn: a path pushed off its line is straightened a few
    // steps late rather than at eight times the cost.
    void chooseSteering(NavMeshAgent& a) {
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
        const bool avoid = a.requested && (ag->nneis > 0 || ag->boundary.getSegmentCount() > 0);
        const bool shortcut = (steps + unsigned(a.crowdIndex)) % shortcutPeriod == 0;
        unsigned char flags = ag->params.updateFlags & ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS);
        if (avoid) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        if (shortcut) flags |= DT_CROWD_OPTIMIZE_VIS;
        ag->params.updateFlags = flags;
    }

    // Puts the agent into the crowd at the mesh point nearest `at` and its transform there.
    bool join(NavMeshAgent& a, Vector3 at) {
        dtPolyRef ref;
        Vector3 p;
        if (!snap(at, ref, p, std::numeric_limits<float>::infinity())) return false;
        if (members == int(byIndex.size()) || a.radius > crowdRadius)
            makeCrowd(members == int(byIndex.size()) ? int(byIndex.size()) * 2 : int(byIndex.size()),
                      crowdRadiusFor(a.radius));
        dtCrowdAgentParams params = paramsOf(a);
        const float pos[3] = {p.x, p.y, p.z};
        int index = crowd->addAgent(pos, &params);
        if (index < 0) return false;
        a.crowdIndex = index;
        byIndex[std::size_t(index)] = &a;
        ++members;
        a.requested = false;
        a.resting = false;
        a.currentVelocity = Vector3::zero();
        Transform& t = a.transform();
        t.setPosition(p);
        a.placedPosition = t.position();
        a.crowdPosition = p;
        return true;
    }

    void leave(NavMeshAgent& a) {
        if (a.crowdIndex < 0) return;
        crowd->removeAgent(a.crowdIndex);
        byIndex[std::size_t(a.crowdIndex)] = nullptr;
        --members;
        forget(a);
    }

    static void forget(NavMeshAgent& a) {
        a.crowdIndex = -1;
        a.requested = false;
        a.resting = false;
        a.currentVelocity = Vector3::zero();
        // Taken onto the mesh again when the agent rejoins.
        if (a.asked) a.targetChanged = true;
    }

    void relocate(NavMeshAgent& a, Vector3 to) {
        leave(a);
        join(a, to);
    }

    void syncSettings(NavMeshAgent& a) {
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
        dtCrowdAgentParams want = paramsOf(a);
        const dtCrowdAgentParams& have = ag->params;
        if (want.radius != have.radius || want.height != have.height || want.maxSpeed != have.maxSpeed ||
            want.maxAcceleration != have.maxAcceleration)
            crowd->updateAgentParameters(a.crowdIndex, &want);
    }

    // Hands a new destination, a stop or a resumption to the crowd.
    void request(NavMeshAgent& a) {
        int index = a.crowdIndex;
        if (a.targetChanged) {
            a.targetChanged = false;
            a.resting = false;
            if (a.requested) crowd->resetMoveTarget(index);
            a.requested = false;
            dtPolyRef ref;
            Vector3 onMesh;
            if (a.asked && snap(*a.asked, ref, onMesh, std::numeric_limits<float>::infinity()))
                a.target = flatDistanceSq(onMesh, *a.asked) > 1e-6f ? intoPolygon(ref, onMesh) : onMesh;
            else
                a.target.reset();
        }
        if (a.isStopped || !a.target) {
            if (a.requested) crowd->resetMoveTarget(index);
            a.requested = false;
            if (!a.target) a.remaining = 0;
            return;
        }
        Vector3 here = fromFloats(crowd->getAgent(index)->npos);
        float straight = Vector3::distance(here, *a.target);
        if (a.resting) {
            a.remaining = straight;
            if (straight <= a.stoppingDistance + restSlack) return;
            a.resting = false;
        }
        if (a.requested) return;
        if (straight <= std::max(a.stoppingDistance, arriveDistance)) {
            a.resting = true;
            a.remaining = straight;
            return;
        }
        dtPolyRef ref;
        Vector3 goal;
        if (!snap(*a.target, ref, goal, 1)) return;
        const float pos[3] = {goal.x, goal.y, goal.z};
        a.requested = crowd->requestMoveTarget(index, ref, pos);
    }

    // A point taken onto the mesh lies on its edge, where the crowd's wall avoidance would keep the
    // agent from ever arriving: move it a little way toward the middle of its polygon.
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

    // Metres from the agent along its corners to the end of its corridor.
    static float remainingAlong(const dtCrowdAgent& ag) {
        Vector3 at = fromFloats(ag.npos);
        float d = 0;
        for (int i = 0; i < ag.ncorners; ++i) {
            Vector3 c = fromFloats(&ag.cornerVerts[3 * i]);
            d += Vector3::distance(at, c);
            at = c;
        }
        if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            d += Vector3::distance(at, fromFloats(ag.corridor.getTarget()));
        return d;
    }

    // After the move: arrivals come to rest; the transform takes the agent's place and turns.
    void settle(NavMeshAgent& a, float dt) {
        int index = a.crowdIndex;
        const dtCrowdAgent* ag = crowd->getAgent(index);
        Vector3 velocity = fromFloats(ag->vel);
        if (a.requested) {
            a.remaining = remainingAlong(*ag);
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                a.remaining <= std::max(a.stoppingDistance, arriveDistance)) {
                crowd->resetMoveTarget(index);
                dtCrowdAgent* e = crowd->getEditableAgent(index);
                dtVset(e->vel, 0, 0, 0);
                dtVset(e->nvel, 0, 0, 0);
                dtVset(e->dvel, 0, 0, 0);
                velocity = Vector3::zero();
                a.requested = false;
                a.resting = true;
            }
        }
        a.currentVelocity = velocity;
        Transform& t = a.transform();
        // A unit standing at its fight keeps its transform, and the placements below it stay valid.
        if (Vector3 at = fromFloats(ag->npos); at != a.crowdPosition || t.position() != a.placedPosition) {
            t.setPosition(at);
            a.placedPosition = t.position();
            a.crowdPosition = at;
        }
        Vector3 flat{velocity.x, 0, velocity.z};
        // Not at a crawl, where avoidance makes the velocity wander.
        float crawl = std::max(0.1f, 0.1f * a.speed);
        if (flat.sqrMagnitude() > crawl * crawl && dt > 0) {
            Quaternion want = Quaternion::lookRotation(flat);
            Quaternion now = t.rotation();
            float angle = Quaternion::angle(now, want);
            float turn = a.angularSpeed * dt;
            // Walking straight on, the turn is left alone rather than set again every step.
            if (angle > facingTolerance)
                t.setRotation(angle <= turn ? want : Quaternion::lerp(now, want, turn / angle));
        }
    }

    // Agents that still overlap after the crowd's step are pushed apart, each along the mesh surface.
    void separate() {
        discs.clear();
        discSlots.clear();
        for (std::size_t i = 0; i < byIndex.size(); ++i) {
            if (!byIndex[i]) continue;
            const dtCrowdAgent* ag = crowd->getAgent(int(i));
            if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            discs.push_back({ag->npos[0], ag->npos[2], ag->params.radius});
            discSlots.push_back(int(i));
        }
        separation.separate(discs, separationPasses);
        for (std::size_t k = 0; k < discs.size(); ++k) {
            dtCrowdAgent* ag = crowd->getEditableAgent(discSlots[k]);
            if ((discs[k].x == ag->npos[0] && discs[k].z == ag->npos[2]) || ag->corridor.getPathCount() == 0)
                continue;
            const float to[3] = {discs[k].x, ag->npos[1], discs[k].z};
            ag->corridor.movePosition(to, query.get(), crowd->getFilter(ag->params.queryFilterType));
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
    }

    void step(float dt) {
        // Agents switched off leave; agents switched on join; agents moved by hand are placed anew.
        for (NavMeshAgent* a : agents) {
            if (!a->enabled) {
                leave(*a);
                continue;
            }
            if (a->crowdIndex < 0) {
                join(*a, a->transform().position());
                continue;
            }
            Vector3 p = a->transform().position();
            if ((p - a->placedPosition).sqrMagnitude() > movedSq)
                relocate(*a, p);
            else
                syncSettings(*a);
        }
        // Requests, then the crowd moves, then arrivals and placement.
        for (NavMeshAgent* a : agents)
            if (a->crowdIndex >= 0) request(*a);
        if (dt > 0) {
            ++steps;
            for (NavMeshAgent* a : agents)
                if (a->crowdIndex >= 0) chooseSteering(*a);
            crowd->update(dt, nullptr);
            separate();
        }
        for (NavMeshAgent* a : agents)
            if (a->crowdIndex >= 0) settle(*a, dt);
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
