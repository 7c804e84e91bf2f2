#pragma once

#include "platform/physics/collider.h"

namespace platform {

template <class T>
class TypeBuilder;

// The unit square of the object's x-z plane around `center`, facing the object's up and scaled with
// it, as MeshRenderer draws its plane. It is solid for 1 m below its face, so that rays from above
// hit the face exactly and fast bodies (arrows) cannot pass through it between two steps.
class PlaneCollider final : public Collider {
public:
    ColliderShape shape() const override;
    static void describe(TypeBuilder<PlaneCollider>& t);
};

}  // namespace platform
