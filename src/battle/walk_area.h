#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// A box in the battle ground inside which idle units pick their wander points.
class WalkArea : public platform::Behaviour {
public:
    // World position of the box's centre.
    platform::Vector3 center;
    // Full size of the box along x, y and z.
    platform::Vector3 area;

    static void describe(platform::TypeBuilder<WalkArea>& t);
};

}  // namespace battle
