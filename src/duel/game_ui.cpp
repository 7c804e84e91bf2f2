/*
 * Holds the start state of the battle's interface and the field table that ties its widgets to
 * names. awake hides what should appear only on an event.
 */
#include "duel/game_ui.h"

#include "platform/content/type_registry.h"

namespace duel {

using namespace platform;

// Other code reads these active flags as state. The autoplay player takes a visible result panel
// as the end of the battle and a visible bomb range as aiming in progress, so leaving either shown
// would end its play early or block its bombs.
void GameUI::awake() {
    auto hide = [](const Ref<GameObject>& object) {
        // Unset references are skipped, so a layout may leave out some of these widgets.
        if (object) object->setActive(false);
    };
    hide(goldWarning);
    hide(battleResultPanel);
    hide(selectionModeLabel);
    hide(bombRange);
    for (const auto& warning : wrongSideWarnings) hide(warning);
}

// Each name is a string separate from the member, so renaming a member does not change the name it
// is registered under.
void GameUI::describe(TypeBuilder<GameUI>& t) {
    t.field("leftCastleStrengthText", &GameUI::leftCastleStrengthText)
        .field("rightCastleStrengthText", &GameUI::rightCastleStrengthText)
        .field("leftCastleStrengthBar", &GameUI::leftCastleStrengthBar)
        .field("rightCastleStrengthBar", &GameUI::rightCastleStrengthBar)
        .field("battleResultPanel", &GameUI::battleResultPanel)
        .field("battleResultTitle", &GameUI::battleResultTitle)
        .field("battleResultDuration", &GameUI::battleResultDuration)
        .field("battleResultKilledEnemies", &GameUI::battleResultKilledEnemies)
        .field("battleResultKilledAllies", &GameUI::battleResultKilledAllies)
        .field("gamePanel", &GameUI::gamePanel)
        .field("selectionModeLabel", &GameUI::selectionModeLabel)
        .field("goldWarning", &GameUI::goldWarning)
        .field("wrongSideWarnings", &GameUI::wrongSideWarnings)
        .field("characterList", &GameUI::characterList)
        .field("killList", &GameUI::killList)
        .field("killLabel", &GameUI::killLabel)
        .field("button", &GameUI::button)
        .field("goldBar", &GameUI::goldBar)
        .field("goldText", &GameUI::goldText)
        .field("selectionBox", &GameUI::selectionBox)
        .field("selectionCanvas", &GameUI::selectionCanvas)
        .field("selectionButton", &GameUI::selectionButton)
        .field("boxSelectTarget", &GameUI::boxSelectTarget)
        .field("bombLoadingBar", &GameUI::bombLoadingBar)
        .field("bombButton", &GameUI::bombButton)
        .field("bombRange", &GameUI::bombRange);
}

}  // namespace duel
