#include "platform/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int maxPath = NavCorridor::maxPath;
// Nodes one search may open: a path across an open field is found whole; a longer one is walked
// as far as it reaches and searched on near its end.
constexpr int searchIterations = 512;
constexpr int quickIterations = 20;
// At most this many passes of the full pairwise push after each move; fewer once no pair overlaps
// by more than a sliver.
constexpr int separationPasses = 12;
// A pass that takes off less than this share of the overlap ends them: the yielding keeps a crowd
// from pressing on, so what is left comes apart over the next frames.
constexpr float separationProgress = 0.2f;
// The shortcut along the path by line of sight is looked for by one walker in this many at each
// step, in turn: a path pushed off its line is straightened a few steps late rather than at eight
// times the cost.
constexpr unsigned shortcutPeriod = 8;
// A target moved less than this from the last is reached by stretching the corridor's end.
constexpr float stretchSq = 2.0f * 2.0f;
// Steps between two samplings of the headings past a group, for one stopped walker.
constexpr unsigned avoidPeriod = 4;

Vector3 fromFloats(const float* p) { return {p[0], p[1], p[2]}; }

float flatLength(float x, float z) { return std::sqrt(x * x + z * z); }

float flatDistance(Vector3 a, const float* b) { return flatLength(a.x - b[0], a.z - b[2]); }
}  // namespace

NavCrowd::NavCrowd(dtNavMeshQuery& query, const dtQueryFilter& filter) : query(query), filter(filter) {}

int NavCrowd::add(dtPolyRef ref, Vector3 position, Settings settings) {
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = int(walkers.size());
        walkers.emplace_back();
        corridors.emplace_back();
    }
    Walker& w = walkers[std::size_t(slot)];
    w = Walker{};
    w.position = position;
    w.settings = settings;
    w.active = true;
    const float pos[3] = {position.x, position.y, position.z};
    corridors[std::size_t(slot)].reset(ref, pos);
    return slot;
}

void NavCrowd::remove(int slot) {
    walkers[std::size_t(slot)].active = false;
    freeSlots.push_back(slot);
}

bool NavCrowd::search(dtPolyRef from, const float* start, const float* target, dtPolyRef to, int iterations,
                      std::vector<dtPolyRef>& out) {
    out.resize(maxPath);
    int count = 0;
    dtStatus status = query.initSlicedFindPath(from, to, start, target, &filter);
    if (!dtStatusFailed(status)) status = query.updateSlicedFindPath(iterations, nullptr);
    if (!dtStatusFailed(status)) status = query.finalizeSlicedFindPath(out.data(), &count, maxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    out.resize(std::size_t(count));
    return true;
}

// A short search first, which heads the walker straight for the target as far as it sees; then the
// rest of the way from where it got to. A unit sent at a castle walks up to the wall it attacks
// rather than round to the far side where the nearest point of the mesh may lie.
bool NavCrowd::plan(int slot) {
    Walker& w = walkers[std::size_t(slot)];
    NavCorridor& corridor = corridors[std::size_t(slot)];
    w.dropTarget();
    const float target[3] = {w.target.x, w.target.y, w.target.z};
    if (!search(corridor.getFirstPoly(), corridor.getPos(), target, w.targetRef, quickIterations, path))
        return false;
    float end[3];
    if (path.back() != w.targetRef) {
        query.closestPointOnPoly(path.back(), target, end, nullptr);
        if (search(path.back(), end, target, w.targetRef, searchIterations, rest)) {
            path.insert(path.end(), rest.begin() + 1, rest.end());
            // A way that doubles back on itself (a, b, a) drops the detour.
            std::size_t kept = 0;
            for (dtPolyRef p : path) {
                if (kept >= 2 && path[kept - 2] == p)
                    --kept;
                else
                    path[kept++] = p;
            }
            path.resize(std::min<std::size_t>(kept, maxPath));
        }
    }
    dtVcopy(end, target);
    if (path.back() != w.targetRef) {
        // Toward the nearest point of the last polygon reached, searched on from near there.
        w.partial = true;
        query.closestPointOnPoly(path.back(), target, end, nullptr);
    }
    corridor.setCorridor(end, path.data(), int(path.size()));
    w.hasTarget = true;
    return true;
}

bool NavCrowd::requestMoveTarget(int slot, dtPolyRef ref, Vector3 target) {
    Walker& w = walkers[std::size_t(slot)];
    NavCorridor& corridor = corridors[std::size_t(slot)];
    if (w.remeshed) {
        w.dropTarget();
        placeAgain(slot);
    }
    const bool near =
        w.hasTarget && !w.partial && !w.remeshed && (target - w.target).sqrMagnitude() < stretchSq;
    w.target = target;
    w.targetRef = ref;
    if (near) {
        // A chased unit moves a little each frame: the corridor's end follows it along the surface
        // instead of a search from the start.
        const float to[3] = {target.x, target.y, target.z};
        const int polygons = corridor.getPathCount();
        const dtPolyRef last = corridor.getLastPoly();
        if (corridor.moveTargetPosition(to, query, filter) && corridor.getLastPoly() == ref &&
            dtVdist2DSqr(corridor.getTarget(), to) < 1e-4f) {
            // Over the same polygons the corners stand, but for the end.
            const int n = w.cornerCount;
            if (n > 0 && (w.cornerFlags[n - 1] & DT_STRAIGHTPATH_END) &&
                corridor.getPathCount() == polygons && last == ref)
                dtVcopy(&w.corners[3 * (n - 1)], corridor.getTarget());
            else
                w.cornersFresh = false;
            return true;
        }
    }
    return plan(slot);
}

void NavCrowd::resetMoveTarget(int slot) {
    Walker& w = walkers[std::size_t(slot)];
    w.dropTarget();
    w.desired = Vector3::zero();
    NavCorridor& corridor = corridors[std::size_t(slot)];
    corridor.reset(corridor.getFirstPoly(), corridor.getPos());
}

void NavCrowd::halt(int slot) {
    resetMoveTarget(slot);
    walkers[std::size_t(slot)].velocity = Vector3::zero();
}

void NavCrowd::meshChanged() {
    for (Walker& w : walkers)
        if (w.active) w.remeshed = true;
}

// After a rebuild of tiles the polygons under a walker may be new ones: it is placed on the mesh
// again where it stands and plans its way anew, through a passage just opened or around a new wall.
void NavCrowd::placeAgain(int slot) {
    Walker& w = walkers[std::size_t(slot)];
    NavCorridor& corridor = corridors[std::size_t(slot)];
    w.remeshed = false;
    const float ext[3] = {w.settings.radius * 2, 4, w.settings.radius * 2};
    const float pos[3] = {w.position.x, w.position.y, w.position.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!query.isValidPolyRef(corridor.getFirstPoly(), &filter)) {
        query.findNearestPoly(pos, ext, &filter, &ref, nearest);
        if (ref) {
            corridor.reset(ref, nearest);
            w.position = fromFloats(nearest);
        }
    } else {
        corridor.reset(corridor.getFirstPoly(), pos);
    }
    if (!w.hasTarget) return;
    if (!query.isValidPolyRef(w.targetRef, &filter)) {
        const float target[3] = {w.target.x, w.target.y, w.target.z};
        ref = 0;
        query.findNearestPoly(target, ext, &filter, &ref, nearest);
        w.targetRef = ref;
        if (ref) w.target = fromFloats(nearest);
    }
    if (!w.targetRef || !query.isValidPolyRef(corridor.getFirstPoly(), &filter) || !plan(slot))
        w.dropTarget();
}

// The velocity the walker wants: toward the next corner, bending for the one after as it nears a
// turn, slowing over its last two radii.
void NavCrowd::steer(int slot) {
    Walker& w = walkers[std::size_t(slot)];
    if (w.remeshed) placeAgain(slot);
    w.desired = Vector3::zero();
    if (!w.hasTarget) return;
    NavCorridor& corridor = corridors[std::size_t(slot)];
    auto findCorners = [&] {
        w.cornerCount = corridor.findCorners(w.corners, w.cornerFlags, w.cornerPolys, maxCorners, query);
        w.cornersFresh = true;
        w.cornersFrom = w.position;
    };
    const float r = w.settings.radius;
    const float turn = 2 * r;
    // Walking on toward a corner seen from a little way back, the same corner stays the next one:
    // the corners are found again after a radius of walking, near a corner and after the path changed.
    if (!w.cornersFresh || w.cornerCount == 0 || (w.position - w.cornersFrom).sqrMagnitude() > r * r ||
        flatDistance(w.position, &w.corners[0]) < 2 * turn)
        findCorners();
    const bool ends = w.cornerCount > 0 && (w.cornerFlags[w.cornerCount - 1] & DT_STRAIGHTPATH_END);
    if (w.partial && (w.cornerCount == 0 ||
                      (ends && flatDistance(w.position, &w.corners[3 * (w.cornerCount - 1)]) < 4 * r))) {
        if (!plan(slot)) return;
        findCorners();
    } else if ((steps + unsigned(slot)) % shortcutPeriod == 0 && w.cornerCount > 0) {
        if (corridor.optimizePathVisibility(&w.corners[3 * std::min(1, w.cornerCount - 1)], r * 30, query,
                                            filter))
            w.cornersFresh = false;
    }
    if (w.cornerCount == 0) return;
    const float* c0 = &w.corners[0];
    float dx = c0[0] - w.position.x, dz = c0[2] - w.position.z;
    const float d0 = flatLength(dx, dz);
    if (w.cornerCount > 1 && d0 < turn) {
        // Aim part way on toward the corner after, more the nearer this one is.
        const float* c1 = &w.corners[3];
        const float t = d0 / turn;
        dx = c0[0] * t + c1[0] * (1 - t) - w.position.x;
        dz = c0[2] * t + c1[2] * (1 - t) - w.position.z;
    }
    const float length = flatLength(dx, dz);
    if (length < 1e-4f) return;
    float speed = w.settings.maxSpeed;
    if (ends) {
        const float toEnd = flatDistance(w.position, &w.corners[3 * (w.cornerCount - 1)]);
        speed *= std::min(1.0f, toEnd / turn);
    }
    w.desired = {dx / length * speed, 0, dz / length * speed};
}

// Gives up what of the wanted velocity closes on each neighbour (relative to how it moves).
void NavCrowd::yield(std::size_t k) {
    Walker& w = walkers[std::size_t(discSlots[k])];
    for (std::uint32_t e = contactStart[k]; e < contactStart[k + 1]; ++e) {
        const Contact& c = contacts[e];
        const float closing = (w.desired.x - c.vx) * c.nx + (w.desired.z - c.vz) * c.nz;
        if (closing <= 0) continue;
        w.desired.x -= c.nx * closing * c.weight;
        w.desired.z -= c.nz * closing * c.weight;
    }
}

// A walker that its neighbours stop short looks for a way past them: headings either side of the
// one it wants, at full and half speed, each costed by how far it turns from the way on, how hard
// it runs into neighbours and how much it changes what the walker is doing (so a choice holds and
// a walker rounds a group on one side). Only stopped walkers sample, each every few steps in turn,
// keeping its turn in between; the rest walk straight.
void NavCrowd::avoid(std::size_t k, Vector3 preferred) {
    const int slot = discSlots[k];
    Walker& w = walkers[std::size_t(slot)];
    const float speed = flatLength(preferred.x, preferred.z);
    const float heading = std::atan2(preferred.z, preferred.x);
    auto velocity = [&](float turn, float pace) {
        return Vector3{std::cos(heading + turn) * speed * pace, 0, std::sin(heading + turn) * speed * pace};
    };
    const std::uint32_t first = contactStart[k], end = contactStart[k + 1];
    if (w.avoiding && (steps + unsigned(slot)) % avoidPeriod != 0) {
        w.desired = velocity(w.turn, w.pace);
        yield(k);
        return;
    }
    constexpr float turns[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.6f, -1.6f, 2.3f, -2.3f};
    constexpr float paces[] = {1.0f, 0.5f};
    float bestCost = INFINITY;
    // Each part of the cost is at least 0, and the turns widen: a heading whose cost so far is
    // past the best is out, and so are the wider ones once the turn alone is.
    for (float turn : turns) {
        const float turning = 1 - std::cos(turn);
        if (!(turning < bestCost)) break;
        const float ahead = std::cos(heading + turn) * speed, aside = std::sin(heading + turn) * speed;
        for (float pace : paces) {
            const float base = turning + 0.3f * (1 - pace);
            if (!(base < bestCost)) continue;
            const Vector3 v{ahead * pace, 0, aside * pace};
            float cost = base + 0.5f * flatLength(v.x - w.velocity.x, v.z - w.velocity.z) / speed;
            for (std::uint32_t e = first; e < end && !(cost >= bestCost); ++e) {
                const Contact& c = contacts[e];
                const float closing = (v.x - c.vx) * c.nx + (v.z - c.vz) * c.nz;
                if (closing > 0) cost += 2 * closing * c.weight / speed;
            }
            if (cost < bestCost) {
                bestCost = cost;
                w.turn = turn;
                w.pace = pace;
            }
        }
    }
    w.avoiding = true;
    w.desired = velocity(w.turn, w.pace);
    yield(k);
}

void NavCrowd::update(float dt) {
    ++steps;
    discs.clear();
    discSlots.clear();
    moving.clear();
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        if (!walkers[i].active) continue;
        steer(int(i));
        const Walker& w = walkers[i];
        discs.push_back({w.position.x, w.position.z, w.settings.radius});
        discSlots.push_back(int(i));
        moving.push_back({w.velocity, w.hasTarget});
    }
    const std::span<const CrowdSeparation::Pair> pairs = separation.neighbours(discs);
    // Each walker's neighbours within half their radii of touching, in the order of the pairs.
    near.clear();
    contactStart.assign(discs.size() + 1, 0);
    for (const CrowdSeparation::Pair& p : pairs) {
        const CrowdSeparation::Disc& a = discs[p.a];
        const CrowdSeparation::Disc& b = discs[p.b];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float reach = a.radius + b.radius, fade = 0.5f * reach;
        const float d = flatLength(dx, dz);
        if (d >= reach + fade || d < 1e-4f) continue;
        near.push_back({p.a, p.b, dx / d, dz / d, d <= reach ? 1 : 1 - (d - reach) / fade});
        ++contactStart[p.a + 1];
        ++contactStart[p.b + 1];
    }
    for (std::size_t k = 1; k < contactStart.size(); ++k) contactStart[k] += contactStart[k - 1];
    contacts.resize(contactStart.back());
    fill.assign(contactStart.begin(), contactStart.end() - 1);
    for (const Near& n : near) {
        const Vector3 va = moving[n.a].velocity, vb = moving[n.b].velocity;
        contacts[fill[n.a]++] = {n.nx, n.nz, n.weight, vb.x, vb.z};
        contacts[fill[n.b]++] = {-n.nx, -n.nz, n.weight, va.x, va.z};
    }
    for (std::size_t k = 0; k < discs.size(); ++k) {
        Walker& w = walkers[std::size_t(discSlots[k])];
        if (!w.hasTarget) continue;
        const Vector3 preferred = w.desired;
        yield(k);
        const float wanted = preferred.sqrMagnitude();
        if (wanted > 1e-6f && w.desired.sqrMagnitude() < 0.25f * wanted)
            avoid(k, preferred);
        else
            w.avoiding = false;
    }
    // Toward the wanted velocity at the walker's acceleration.
    for (std::size_t k = 0; k < discs.size(); ++k) {
        const Walker& w = walkers[std::size_t(discSlots[k])];
        Vector3 change = w.desired - w.velocity;
        const float most = w.settings.maxAcceleration * dt;
        if (float c = change.magnitude(); c > most) change = change * (most / c);
        moving[k].velocity += change;
    }
    // Nobody walks on into someone he touches, however fast he was going: what is left of a
    // pair's closing speed after the yielding is taken off at once, shared between two walkers.
    for (const Near& n : near) {
        if (n.weight < 1) continue;  // not touching
        Moving& a = moving[n.a];
        Moving& b = moving[n.b];
        const float nx = n.nx, nz = n.nz;
        const float closing = (a.velocity.x - b.velocity.x) * nx + (a.velocity.z - b.velocity.z) * nz;
        if (closing <= 0) continue;
        const float share = a.hasTarget && b.hasTarget ? 0.5f : 1.0f;
        if (a.hasTarget) {
            a.velocity.x -= nx * closing * share;
            a.velocity.z -= nz * closing * share;
        }
        if (b.hasTarget) {
            b.velocity.x += nx * closing * share;
            b.velocity.z += nz * closing * share;
        }
    }
    for (std::size_t k = 0; k < discs.size(); ++k) {
        Walker& w = walkers[std::size_t(discSlots[k])];
        w.velocity = moving[k].velocity;
        if (w.velocity.sqrMagnitude() < 1e-8f) {
            w.velocity = Vector3::zero();
            continue;
        }
        discs[k].x += w.velocity.x * dt;
        discs[k].z += w.velocity.z * dt;
    }
    separation.separate(discs, separationPasses, separationProgress);
    for (std::size_t k = 0; k < discs.size(); ++k) {
        const int slot = discSlots[k];
        Walker& w = walkers[std::size_t(slot)];
        if (discs[k].x == w.position.x && discs[k].z == w.position.z) continue;
        NavCorridor& corridor = corridors[std::size_t(slot)];
        const float to[3] = {discs[k].x, w.position.y, discs[k].z};
        corridor.movePosition(to, query, filter);
        w.position = fromFloats(corridor.getPos());
    }
}

float NavCrowd::remaining(int slot) const {
    const Walker& w = walkers[std::size_t(slot)];
    Vector3 at = w.position;
    float d = 0;
    for (int i = 0; i < w.cornerCount; ++i) {
        Vector3 c = fromFloats(&w.corners[3 * i]);
        d += Vector3::distance(at, c);
        at = c;
    }
    if (w.cornerCount == 0 || !(w.cornerFlags[w.cornerCount - 1] & DT_STRAIGHTPATH_END))
        d += Vector3::distance(at, fromFloats(corridors[std::size_t(slot)].getTarget()));
    return d;
}

}  // namespace platform
