#pragma once

#include <btBulletCollisionCommon.h>

namespace platform {

// Bullet's dispatcher, with colliders that have no body counted as awake. Those sleep only so that
// a step's bounds update passes them by, since they are moved by hand and refreshed then; they
// still meet a sleeping body, as an awake collider would.
// A pair whose bounds overlap but whose shapes are plainly apart, with no contact kept from
// before, is not handed to the narrow phase: it would find nothing and change nothing. Arrows flying
// through a crowd make many such pairs. Nor is a trigger pair that touches and whose shapes overlap
// deeply: it would find it touching again, and whether it touches is all a trigger's contacts say.
class CollisionDispatcher final : public btCollisionDispatcher {
public:
    explicit CollisionDispatcher(btCollisionConfiguration* config);

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    bool settled(const btBroadphasePair& pair);

    btManifoldArray manifolds;  // scratch
};

}  // namespace platform
