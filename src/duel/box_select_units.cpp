/*
 * Draws a selection rectangle from press to pointer and marks the player's own units inside it.
 * Initialize must come first, as it supplies the box, the canvas and the tag that counts as own;
 * after that update follows the mouse button and tests the units in each frame of a drag.
 */
#include "duel/box_select_units.h"

#include <cmath>

#include "duel/castle_multiplayer.h"
#include "duel/game_ui.h"
#include "duel/mobile_multiplayer.h"
#include "duel/unit.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"

namespace duel {

using namespace platform;

void BoxSelectUnits::Initialize(GameUI& gameUI, CastleMultiplayer& castle) {
    box = gameUI.selectionBox;
    canvas = gameUI.selectionCanvas;
    boxTransform = box ? box->getComponent<RectTransform>() : nullptr;
    if (RectTransform* r = boxTransform.get()) {
        // With pivot and anchors in the middle, the position set in update is the rectangle's
        // centre.
        r->pivot = r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    }
    if (box) box->gameObject().setActive(false);
    // The side is read from the tag of the first castle part. With no parts, or an empty first
    // reference, the client's unit tag is used.
    const bool ownsMasterSide = !castle.castleParts.empty() && castle.castleParts[0].castlePart &&
                                castle.castleParts[0].castlePart->tag() == castle.masterClientCastle;
    targetTag = ownsMasterSide ? castle.masterClientUnit : castle.clientUnit;
}

bool BoxSelectUnits::Moving() const {
    return scene().find("Mobile multiplayer") && MobileMultiplayer::shared(app()).selectionModeMove;
}

void BoxSelectUnits::ChangeBoxState() {
    if (box) box->gameObject().setActive(isSelecting);
}

void BoxSelectUnits::update() {
    Input& input = app().input();
    Vector2 pointer = input.mousePosition();
    if (input.getMouseButtonDown(0) && !Moving()) {
        startPos = {pointer.x, pointer.y, 0};
        isSelecting = true;
        ChangeBoxState();
    } else if (input.getMouseButtonUp(0)) {
        isSelecting = false;
        ChangeBoxState();
    }
    // The frame of the release ends here, so the last frame before it decides what was selected.
    if (!isSelecting) return;
    Vector3 end{pointer.x, pointer.y, 0};
    // A drag from (100, 300) to (300, 200) gives centre (200, 250) and size 200 x 100, the same as
    // the reverse drag.
    Vector3 centre = startPos + (end - startPos) * 0.5f;
    Vector2 size{std::abs(startPos.x - end.x), std::abs(startPos.y - end.y)};
    if (RectTransform* r = boxTransform.get()) {
        r->setPosition(centre);
        const Canvas* root = canvas ? canvas->getComponent<Canvas>() : nullptr;
        // The image is sized in canvas units when a scale is known; the test below stays in screen
        // pixels.
        r->setSize(root && root->scale() > 0 ? root->toCanvasUnits(size) : size);
    }
    Camera* camera = Camera::main(scene());
    if (!camera) return;
    float left = centre.x - size.x / 2, bottom = centre.y - size.y / 2;
    for (Unit* unit : scene().findObjectsOfType<Unit>()) {
        Vector3 s = camera->worldToScreenPoint(unit->transform().position());
        bool inside = s.x >= left && s.x <= left + size.x && s.y >= bottom && s.y <= bottom + size.y;
        // A unit behind the camera can still project into the rectangle, hence the test on z.
        // Nothing is unselected here, so a unit stays selected when the box shrinks away from it.
        if (inside && s.z > 0 && unit->gameObject().tag() == targetTag) unit->selected = true;
    }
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
