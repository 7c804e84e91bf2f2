#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/ui/sprite.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// One deployable unit type. Its index in the commander's list is its number everywhere: the unit
// button's name, the shop's list and the unlock key "unit" + number.
struct Troop {
    platform::TemplateRef deployableTroops;
    int troopCosts = 0;
    platform::Sprite buttonImage;
    // Made by addCharacterButtons; empty before, and for a troop that gets no button.
    platform::Ref<platform::GameObject> button;

    static void describe(platform::TypeBuilder<Troop>& t);
};

}  // namespace battle
