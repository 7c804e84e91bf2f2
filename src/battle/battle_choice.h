#pragma once

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/ui/pointer_handlers.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// A menu button that starts a battle in the layout of the hand that pressed it: a finger loads
// `touchScene`, the mouse `scene`. With `openShop` the battle opens on the unit shop.
class BattleChoice : public platform::Behaviour, public platform::PointerClickHandler {
public:
    std::string scene = "Battle";
    std::string touchScene = "Battle Mobile";
    bool openShop = false;

    void onPointerClick(const platform::PointerEventData& e) override;
    // The same choice made by a binding or a scenario: `touch` as if a finger pressed it.
    void choose(bool touch);

    static void describe(platform::TypeBuilder<BattleChoice>& t);
};

}  // namespace battle
