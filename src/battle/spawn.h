#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/template_ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Lays 50 copies of a template along the diagonal from the world origin, at its first frame.
class spawn : public platform::Behaviour {
public:
    platform::TemplateRef spawnObject;

    void start() override;

    static void describe(platform::TypeBuilder<spawn>& t);
};

}  // namespace battle
