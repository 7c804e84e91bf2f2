#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_handlers.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

class CharacterManager;

// A unit button: shows its "Stats" child while the pointer rests on it, and picks its troop (the
// number in its name) when pressed.
class buttonStats : public platform::Behaviour,
                    public platform::PointerEnterHandler,
                    public platform::PointerExitHandler,
                    public platform::PointerDownHandler,
                    public platform::PointerUpHandler {
public:
    bool selectUnitOnClick = true;
    platform::Ref<platform::GameObject> stats;
    platform::Ref<CharacterManager> manager;

    void start() override;
    void onPointerEnter(const platform::PointerEventData& e) override;
    void onPointerExit(const platform::PointerEventData& e) override;
    void onPointerDown(const platform::PointerEventData& e) override;
    void onPointerUp(const platform::PointerEventData& e) override;

    static void describe(platform::TypeBuilder<buttonStats>& t);

private:
    void showStats(bool shown);
};

}  // namespace battle
