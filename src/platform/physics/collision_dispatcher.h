#pragma once

#include <btBulletCollisionCommon.h>

namespace platform {

// Bullet's dispatcher, with colliders that have no body counted as awake. Those sleep only so that
// a step's bounds update passes them by, since they are moved by hand and refreshed then; they
// still meet a sleeping body, as an awake collider would.
class CollisionDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
};

}  // namespace platform
