#pragma once

#include "platform/physics/collider.h"

namespace platform {

template <class T>
class TypeBuilder;

// A box of `size` (full extents, metres, before the object's scale) around `center`.
class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::one();

    ColliderShape shape() const override;
    static void describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace platform
