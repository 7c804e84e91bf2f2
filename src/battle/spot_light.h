#pragma once

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// A light cone along its object's forward axis. Nothing lights the scene with it yet; it carries
// the cone a renderer would draw.
class SpotLight : public platform::Behaviour {
public:
    // Full opening of the cone, degrees.
    float spotAngle = 30;
    // Metres.
    float range = 100;
    platform::Color color = platform::Color::white();

    static void describe(platform::TypeBuilder<SpotLight>& t);
};

}  // namespace battle
