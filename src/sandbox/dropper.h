#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace sandbox {

// Drops copies of a template in a row, one every `wait` seconds, up to `count`.
class Dropper : public platform::Behaviour {
public:
    platform::TemplateRef crate;
    int count = 5;
    float wait = 0.5f;
    float spacing = 1.5f;
    int dropped = 0;

    void start() override;
    platform::Routine Drop();
    static void describe(platform::TypeBuilder<Dropper>& t);
};

}  // namespace sandbox
