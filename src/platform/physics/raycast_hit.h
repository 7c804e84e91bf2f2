#pragma once

#include "platform/core/vector3.h"

namespace platform {

class Collider;
class GameObject;

// The first collider a ray met. The pointers are for the duration of the caller's frame step; hold a
// Ref to keep the object.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;      // unit length, facing the ray
    float distance = 0;  // from the ray's origin, in metres
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

}  // namespace platform
