#pragma once

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Removes its object `lifetime` seconds of game time after its first frame; for short-lived effects.
class DeleteParticles : public platform::Behaviour {
public:
    float lifetime = 1;

    void start() override;

    static void describe(platform::TypeBuilder<DeleteParticles>& t);
};

}  // namespace battle
