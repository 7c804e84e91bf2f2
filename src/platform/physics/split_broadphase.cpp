#include "platform/physics/split_broadphase.h"

#include <algorithm>

namespace platform {
namespace {

// How much looser than its collider a tree leaf is made when it must be moved: a unit walking
// a few centimetres a frame re-enters the tree every twenty frames or so instead of every frame,
// and searches and rays test the exact bounds of the few more leaves they reach. Leaves of
// colliders that never move stay tight.
constexpr btScalar slack = 1.0f;
// The world's bounds, where unbounded rays end, are the union of every collider's bounds widened
// by this whenever they leave it, as the tree's leaves once were: where a ray ends moves its hit by a
// rounding, and the tree's slack is free to change without moving any ray's hit.
constexpr btScalar reachSlack = 0.3f;

bool overlap(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

bool filtersMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) &&
           (b.m_collisionFilterGroup & a.m_collisionFilterMask);
}

}  // namespace

struct SplitBroadphase::Proxy final : btBroadphaseProxy {
    using btBroadphaseProxy::btBroadphaseProxy;
    btDbvtNode* leaf = nullptr;
    bool passive = false;
    bool moved = true;     // bounds changed since the last search
    std::size_t slot = 0;  // in `proxies` and `reaches`
};

namespace {

// Collects the colliders of one tree whose exact bounds overlap a searching collider's and whose
// filters let the two meet.
struct Finder final : btDbvt::ICollide {
    const SplitBroadphase::Proxy& seeker;
    std::vector<SplitBroadphase::Proxy*>& found;
    // Set when the colliders of this tree search too, those that moved: a pair is then taken from
    // its older side, or from the one side that searches.
    bool amongSeekers;
    bool passiveMoved;
    Finder(const SplitBroadphase::Proxy& s, std::vector<SplitBroadphase::Proxy*>& f, bool among, bool moved)
        : seeker(s), found(f), amongSeekers(among), passiveMoved(moved) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<SplitBroadphase::Proxy*>(leaf->data);
        if (other == &seeker) return;
        if (amongSeekers && other->m_uniqueId < seeker.m_uniqueId && (other->moved || passiveMoved)) return;
        if (overlap(seeker, *other) && filtersMeet(seeker, *other)) found.push_back(other);
    }
};

// Passes on the colliders whose exact bounds the ray (or the box swept along it) crosses.
struct RayTester final : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    const btVector3& from;
    const btVector3& boxMin;
    const btVector3& boxMax;
    RayTester(btBroadphaseRayCallback& c, const btVector3& f, const btVector3& lo, const btVector3& hi)
        : callback(c), from(f), boxMin(lo), boxMax(hi) {}
    void Process(const btDbvtNode* leaf) override {
        auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
        btVector3 bounds[2] = {p->m_aabbMin - boxMax, p->m_aabbMax - boxMin};
        btScalar t = 1;
        if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, t, 0,
                       callback.m_lambda_max))
            callback.process(p);
    }
};

struct AabbTester final : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    const btVector3& lo;
    const btVector3& hi;
    AabbTester(btBroadphaseAabbCallback& c, const btVector3& l, const btVector3& h)
        : callback(c), lo(l), hi(h) {}
    void Process(const btDbvtNode* leaf) override {
        auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
        if (TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) callback.process(p);
    }
};

}  // namespace

SplitBroadphase::SplitBroadphase(int passiveGroup) : passiveGroup(passiveGroup) {}

SplitBroadphase::~SplitBroadphase() = default;

bool SplitBroadphase::isPassive(int group, int mask) const {
    if (!group || !mask) return true;
    return group == passiveGroup && !(mask & passiveGroup);
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int /*shapeType*/, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* /*dispatcher*/) {
    auto made = std::make_unique<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    Proxy* p = made.get();
    p->m_uniqueId = ++lastId;
    p->passive = isPassive(collisionFilterGroup, collisionFilterMask);
    p->leaf = (p->passive ? passive : active).insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
    reaches.push_back(p->leaf->volume);
    worldBoundsStale = true;
    p->slot = proxies.size();
    proxies.push_back(std::move(made));
    if (p->passive) passiveMoved = true;
    // Ids only grow, so the active list stays in creation order.
    if (!p->passive) activeInOrder.push_back(p);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    pairs.removeOverlappingPairsContainingProxy(p, dispatcher);
    (p->passive ? passive : active).remove(p->leaf);
    if (!p->passive) {
        auto at =
            std::lower_bound(activeInOrder.begin(), activeInOrder.end(), p,
                             [](const Proxy* x, const Proxy* y) { return x->m_uniqueId < y->m_uniqueId; });
        activeInOrder.erase(at);
    }
    worldBoundsStale = true;
    std::size_t slot = p->slot;
    if (slot + 1 != proxies.size()) {
        std::swap(proxies[slot], proxies.back());
        reaches[slot] = reaches.back();
        proxies[slot]->slot = slot;
    }
    proxies.pop_back();
    reaches.pop_back();
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* /*dispatcher*/) {
    auto* p = static_cast<Proxy*>(proxy);
    if (p->m_aabbMin == aabbMin && p->m_aabbMax == aabbMax) return;
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->moved = true;
    if (p->passive) passiveMoved = true;
    btDbvtVolume exact = btDbvtVolume::FromMM(aabbMin, aabbMax);
    btDbvtVolume& reach = reaches[p->slot];
    if (!reach.Contain(exact)) {
        reach = exact;
        reach.Expand(btVector3(reachSlack, reachSlack, reachSlack));
        worldBoundsStale = true;
    }
    (p->passive ? passive : active).update(p->leaf, exact, slack);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    RayTester tester(rayCallback, rayFrom, aabbMin, aabbMax);
    for (btDbvt* tree : {&passive, &active})
        tree->rayTestInternal(tree->m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                              rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, stack, tester);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    AabbTester tester(callback, aabbMin, aabbMax);
    btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (btDbvt* tree : {&passive, &active}) tree->collideTVNoStackAlloc(tree->m_root, bounds, stack, tester);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    removeParted(dispatcher);
    findNew(dispatcher);
    passive.optimizeIncremental(1);
    active.optimizeIncremental(1);
}

// Pairs end as soon as their colliders' bounds part; there are few, as passive colliders pair only
// with active ones.
void SplitBroadphase::removeParted(btDispatcher* dispatcher) {
    parted.clear();
    btBroadphasePairArray& all = pairs.getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i)
        if (!overlap(*all[i].m_pProxy0, *all[i].m_pProxy1)) parted.push_back(all[i]);
    for (const btBroadphasePair& p : parted)
        pairs.removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher);
}

// A new pair needs one of its colliders to have moved (or joined): while no passive collider
// moves, active ones at rest need not search.
void SplitBroadphase::findNew(btDispatcher* /*dispatcher*/) {
    for (Proxy* a : activeInOrder) {
        if (!a->moved && !passiveMoved) continue;
        found.clear();
        btDbvtVolume bounds = btDbvtVolume::FromMM(a->m_aabbMin, a->m_aabbMax);
        Finder inPassive(*a, found, false, passiveMoved);
        passive.collideTVNoStackAlloc(passive.m_root, bounds, stack, inPassive);
        Finder inActive(*a, found, true, passiveMoved);
        active.collideTVNoStackAlloc(active.m_root, bounds, stack, inActive);
        std::sort(found.begin(), found.end(),
                  [](const Proxy* x, const Proxy* y) { return x->m_uniqueId < y->m_uniqueId; });
        for (Proxy* b : found)
            if (!pairs.findPair(a, b)) pairs.addOverlappingPair(a, b);
    }
    for (Proxy* a : activeInOrder) a->moved = false;
    passiveMoved = false;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    if (worldBoundsStale) {
        worldBounds = reaches.empty() ? btDbvtVolume::FromCR(btVector3(0, 0, 0), 0) : reaches.front();
        for (std::size_t i = 1; i < reaches.size(); ++i) Merge(worldBounds, reaches[i], worldBounds);
        worldBoundsStale = false;
    }
    aabbMin = worldBounds.Mins();
    aabbMax = worldBounds.Maxs();
}

}  // namespace platform
