#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/template_ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// One destructible part of a castle. At no strength left it is replaced by its broken version.
class Castle : public platform::Behaviour {
public:
    float lives = 0;
    // Radius of the part, added to an attacker's castleStoppingDistance.
    float size = 0;
    platform::TemplateRef fracture;

    void update() override;

    static void describe(platform::TypeBuilder<Castle>& t);
};

}  // namespace battle
