#pragma once

#include "platform/physics/collider.h"

namespace platform {

template <class T>
class TypeBuilder;

// A sphere of `radius` around `center`; the radius grows with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    ColliderShape shape() const override;
    static void describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace platform
