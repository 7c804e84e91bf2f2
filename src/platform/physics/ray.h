#pragma once

#include "platform/core/vector3.h"

namespace platform {

// A half line in world space; `direction` need not be of unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction;

    Vector3 getPoint(float distance) const { return origin + direction.normalized() * distance; }
};

}  // namespace platform
