#include "platform/physics/collision_dispatcher.h"

#include "platform/physics/bounding_capsule.h"

namespace platform {
namespace {

// How far inside their breaking distance two shapes' bounds must stay apart to be passed by: far
// beyond the rounding of the narrow phase's distances.
constexpr btScalar apartTolerance = 0.01f;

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
    if (static_cast<CollisionDispatcher&>(dispatcher).plainlyApart(pair)) return;
    defaultNearCallback(pair, dispatcher, info);
}

// Every narrow phase adds only points closer than its manifold's breaking distance, and a manifold
// without points has nothing to refresh: skipping such a pair leaves the world as the narrow phase
// would. A pair meets the narrow phase at least once, which makes its manifold.
bool CollisionDispatcher::plainlyApart(const btBroadphasePair& pair) {
    if (!pair.m_algorithm) return false;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() == 0) return false;
    btScalar breaking = 0;
    for (int i = 0; i < manifolds.size(); ++i) {
        if (manifolds[i]->getNumContacts() > 0) return false;
        breaking = btMax(breaking, manifolds[i]->getContactBreakingThreshold());
    }
    auto a = BoundingCapsule::of(*static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    if (!a) return false;
    auto b = BoundingCapsule::of(*static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (!b) return false;
    return BoundingCapsule::gap(*a, *b) > breaking + apartTolerance;
}

}  // namespace platform
