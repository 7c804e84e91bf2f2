#pragma once

#include "platform/physics/collider.h"

namespace platform {

template <class T>
class TypeBuilder;

// A capsule around `center` along the object's axis `direction` (0 x, 1 y, 2 z; others read as y).
// `height` is end to end, caps included, and is never less than twice the radius.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    ColliderShape shape() const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace platform
