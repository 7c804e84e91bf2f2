#pragma once

#include "platform/core/color.h"
#include "platform/core/vector3.h"

namespace platform {

// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;       // seconds since it was emitted
    float lifetime = 1;  // seconds it lives
    float size = 1;      // world units across
    Color color;         // as drawn now: the system's colour, faded out over the lifetime
};

}  // namespace platform
