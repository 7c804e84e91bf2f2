/*
 * Declares a component that is little more than a set of public references to texts, images,
 * buttons and objects, so that other duel code can reach the interface through one object.
 * MobileMultiplayer, for instance, finds it by type in the scene and reads `gamePanel` to decide
 * whether its own buttons show.
 */
#pragma once

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
// Declaring the template is enough here, because describe() takes the builder by reference.
template <class T>
class TypeBuilder;
}

namespace duel {

// The duel scene's interface references, set in the scene; the castle controllers fill them. The
// kill label and the character button are templates, copied under their lists.
class GameUI : public platform::Behaviour {
public:
    platform::Ref<platform::Text> leftCastleStrengthText, rightCastleStrengthText;
    platform::Ref<platform::Image> leftCastleStrengthBar, rightCastleStrengthBar;
    platform::Ref<platform::GameObject> battleResultPanel, battleResultTitle;
    platform::Ref<platform::Text> battleResultDuration, battleResultKilledEnemies, battleResultKilledAllies;
    // `gamePanel` also governs the touch layout: MobileMultiplayer hides its buttons while this
    // panel is inactive, whether by itself or through a parent.
    platform::Ref<platform::GameObject> gamePanel, selectionModeLabel, goldWarning;
    std::vector<platform::Ref<platform::GameObject>> wrongSideWarnings;
    platform::Ref<platform::GameObject> characterList, killList;
    platform::TemplateRef killLabel;
    platform::TemplateRef button;
    platform::Ref<platform::Image> goldBar;
    platform::Ref<platform::Text> goldText;
    platform::Ref<platform::Image> selectionBox;
    platform::Ref<platform::GameObject> selectionCanvas;
    platform::Ref<platform::Image> selectionButton;
    platform::Ref<platform::GameObject> boxSelectTarget;
    platform::Ref<platform::Image> bombLoadingBar;
    platform::Ref<platform::Button> bombButton;
    platform::Ref<platform::GameObject> bombRange;

    void awake() override;

    static void describe(platform::TypeBuilder<GameUI>& t);
};

}  // namespace duel
