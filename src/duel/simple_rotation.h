#pragma once

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// Turns its object about its own vertical axis, in the negative sense.
class SimpleRotation : public platform::Behaviour {
public:
    // Degrees per second.
    float speed = 0;

    void update() override;

    static void describe(platform::TypeBuilder<SimpleRotation>& t);
};

}  // namespace duel
