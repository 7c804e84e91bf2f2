#pragma once

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Holds the warnings shown when a unit is placed on the wrong side, hidden until needed.
class warningSide : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> wrongSideWarnings;

    // Before any frame step, so no warning is ever seen at the start.
    void awake() override;

    static void describe(platform::TypeBuilder<warningSide>& t);
};

}  // namespace battle
