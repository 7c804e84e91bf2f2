#include "platform/physics/collision_dispatcher.h"

#include "platform/physics/bounding_capsule.h"

namespace platform {
namespace {

// How far inside their breaking distance two shapes' bounds must stay apart to be passed by, and
// how deep two shapes' inner capsules must overlap: far beyond the rounding of the narrow phase's
// distances.
constexpr btScalar apartTolerance = 0.01f;
constexpr btScalar deepTolerance = 0.01f;

bool awake(const btCollisionObject& o) { return o.isActive() || o.isStaticObject(); }

}  // namespace

CollisionDispatcher::CollisionDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&CollisionDispatcher::nearCallback);
}

bool CollisionDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!awake(*body0) && !awake(*body1)) return false;
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

void CollisionDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
    if (static_cast<CollisionDispatcher&>(dispatcher).settled(pair)) return;
    defaultNearCallback(pair, dispatcher, info);
}

// A pair meets the narrow phase at least once, which makes its manifold.
// Every narrow phase adds only points closer than its manifold's breaking distance, and a manifold
// without points has nothing to refresh: skipping a plainly apart pair leaves the world as the
// narrow phase would.
// Of a trigger's contacts only whether some point touches is read, and the narrow phase would add a
// touching point to a pair whose shapes overlap deeply: such a pair's points are only refreshed to
// where its objects now are, and while one of them still touches it stays touching, as the narrow
// phase would leave it. Arrows stuck in a crowd make many.
bool CollisionDispatcher::settled(const btBroadphasePair& pair) {
    if (!pair.m_algorithm) return false;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() == 0) return false;
    bool points = false;
    btScalar breaking = 0;
    for (int i = 0; i < manifolds.size(); ++i) {
        points = points || manifolds[i]->getNumContacts() > 0;
        breaking = btMax(breaking, manifolds[i]->getContactBreakingThreshold());
    }
    const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!points) {
        auto outerA = BoundingCapsule::of(a);
        if (!outerA) return false;
        auto outerB = BoundingCapsule::of(b);
        return outerB && BoundingCapsule::gap(*outerA, *outerB) > breaking + apartTolerance;
    }
    if (!((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    auto innerA = BoundingCapsule::inside(a);
    if (!innerA) return false;
    auto innerB = BoundingCapsule::inside(b);
    if (!innerB || BoundingCapsule::gap(*innerA, *innerB) >= -deepTolerance) return false;
    bool touching = false;
    for (int i = 0; i < manifolds.size(); ++i) {
        btPersistentManifold& m = *manifolds[i];
        m.refreshContactPoints(m.getBody0()->getWorldTransform(), m.getBody1()->getWorldTransform());
        for (int j = 0; j < m.getNumContacts() && !touching; ++j) touching = m.getContactPoint(j).getDistance() <= 0;
    }
    return touching;
}

}  // namespace platform
