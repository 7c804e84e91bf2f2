#pragma once

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace sandbox {

// Turns its object about the vertical axis.
class Spinner : public platform::Behaviour {
public:
    float degreesPerSecond = 90;

    void update() override;
    static void describe(platform::TypeBuilder<Spinner>& t);
};

}  // namespace sandbox
