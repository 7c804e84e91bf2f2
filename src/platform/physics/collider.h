#pragma once

#include "platform/core/vector3.h"
#include "platform/physics/collider_shape.h"
#include "platform/scene/component.h"

namespace platform {

class Rigidbody;

// Base of the collider shapes. A collider is in the physics world while its object is active. With
// a Rigidbody on the same object it is part of that body; otherwise it follows its transform.
// Colliders on child objects of a body are not part of it: they follow their own transforms.
class Collider : public Component {
public:
    // Other colliders pass through a trigger, which reports contacts instead; ray casts ignore it.
    bool isTrigger = false;
    // Offset of the shape in the object's own axes, scaled with the object.
    Vector3 center;
    // Bits of the groups this collider is in, and of the groups it meets: two colliders meet (touch,
    // report trigger contacts) only when each one's mask has a bit of the other's group. Ray casts
    // see every group. A change takes effect at the next physics stage.
    int collisionGroup = 1;
    int collisionMask = -1;

    virtual ColliderShape shape() const = 0;
    // The Rigidbody on this collider's object, or null.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
