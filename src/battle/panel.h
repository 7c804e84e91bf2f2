#pragma once

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Lets interface buttons show and hide a panel: the confirmation before surrender, the "How to play"
// panel of the menu.
class Panel : public platform::Behaviour {
public:
    void show();
    void hide();

    static void describe(platform::TypeBuilder<Panel>& t);
};

}  // namespace battle
