#include "duel/box_select_units.h"

#include "duel/castle_multiplayer.h"
#include "duel/game_ui.h"
#include "platform/content/type_registry.h"

namespace duel {

using namespace platform;

void BoxSelectUnits::Initialize(GameUI& gameUI, CastleMultiplayer& castle) {
    box = gameUI.selectionBox;
    canvas = gameUI.selectionCanvas;
    boxTransform = box ? box->getComponent<RectTransform>() : nullptr;
    if (RectTransform* r = boxTransform.get()) {
        r->pivot = r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    }
    if (box) box->gameObject().setActive(false);
    const bool ownsMasterSide = !castle.castleParts.empty() && castle.castleParts[0].castlePart &&
                                castle.castleParts[0].castlePart->tag() == castle.masterClientCastle;
    targetTag = ownsMasterSide ? castle.masterClientUnit : castle.clientUnit;
}

void BoxSelectUnits::describe(TypeBuilder<BoxSelectUnits>& t) {
    t.field("box", &BoxSelectUnits::box)
        .field("canvas", &BoxSelectUnits::canvas)
        .field("startPos", &BoxSelectUnits::startPos)
        .field("boxTransform", &BoxSelectUnits::boxTransform)
        .field("isSelecting", &BoxSelectUnits::isSelecting)
        .field("targetTag", &BoxSelectUnits::targetTag);
}

}  // namespace duel
