#pragma once

#include <string>

#include "platform/core/vector3.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

class CastleMultiplayer;
class GameUI;

// The box with which a player selects their own units; enabled exactly while selection mode is on.
// While a box is drawn every unit is projected to the screen in each frame.
class BoxSelectUnits : public platform::Behaviour {
public:
    platform::Ref<platform::Image> box;
    platform::Ref<platform::GameObject> canvas;
    platform::Vector3 startPos;
    platform::Ref<platform::RectTransform> boxTransform;
    bool isSelecting = false;
    // The player's own unit tag.
    std::string targetTag;

    void update() override;

    void Initialize(GameUI& gameUI, CastleMultiplayer& castle);
    // The touch layout's move switch is on: a press there gives an order and starts no box.
    bool Moving() const;
    void ChangeBoxState();

    static void describe(platform::TypeBuilder<BoxSelectUnits>& t);
};

}  // namespace duel
