#pragma once

#include <btBulletCollisionCommon.h>

namespace platform {

// The broadphase bounds Bullet gives a box, sphere or capsule collision object, worked out here
// without its virtual calls: thousands of colliders move every frame. The same arithmetic as
// Bullet's own, so the bounds (and every pair they make) match it to the bit.
struct ShapeBounds {
    btVector3 min, max;

    // False for shapes it does not cover (compounds, meshes...), which Bullet bounds itself.
    static bool of(const btCollisionObject& object, ShapeBounds& out);
};

}  // namespace platform
