#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// For menu buttons: loads a scene by name.
class loadScene : public platform::Behaviour {
public:
    void LoadScene(std::string scenename);

    static void describe(platform::TypeBuilder<loadScene>& t);
};

}  // namespace battle
