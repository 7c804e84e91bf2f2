#include "platform/physics/collision_dispatcher.h"

namespace platform {
namespace {

bool awake(const btCollisionObject& o) { return o.isActive() || o.isStaticObject(); }

}  // namespace

bool CollisionDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!awake(*body0) && !awake(*body1)) return false;
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

}  // namespace platform
