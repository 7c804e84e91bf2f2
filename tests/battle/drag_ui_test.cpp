/*
 * Checks that dragging a panel moves the element its dragUI has been told to move: itself, its
 * parent, its child or the root. DragScene builds four nested widgets. A test adds the component,
 * sets dragObject and runs one tick, during which the target is looked up into dragTransform.
 * Movement is then fed in either by calling onDrag directly or by posting pointer events.
 */
#include <gtest/gtest.h>

#include "battle/camera_types.h"
#include "battle/drag_ui.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace platform;
using battle::DragObject;

namespace {

// Only the movement is filled in, so onDrag has nothing but delta to work from.
PointerEventData dragBy(Vector2 delta) {
    PointerEventData e;
    e.delta = delta;
    return e;
}

// Canvas > Window > Panel (with the dragUI) > Header, each a widget.
class DragScene {
public:
    DragScene() {
        App::Options o;
        o.registerTypes = battle::registerCameraTypes;
        app = std::make_unique<App>(o);
        canvas = &widget("Canvas", nullptr, {0, 0}, {1920, 1080});
        canvas->gameObject().addComponent<Canvas>();
        window = &widget("Window", canvas, {400, 300}, {800, 600});
        panel = &widget("Panel", window, {100, 100}, {400, 300});
        header = &widget("Header", panel, {0, 250}, {400, 50});
    }

    // Offsets count from the parent's lower left corner, so on the screen the panel spans {500,
    // 400} to {900, 700} and the header its top 50 pixels. The Image gives the pointer something
    // to hit.
    RectTransform& widget(const char* name, RectTransform* parent, Vector2 at, Vector2 size) {
        GameObject& go = app->scene().createObject(name, parent ? &parent->transform() : nullptr);
        auto& rt = go.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        go.addComponent<Image>();
        return rt;
    }

    std::unique_ptr<App> app;
    RectTransform *canvas, *window, *panel, *header;
};

}  // namespace

// Every case builds a fresh scene, so the expected element is named by a pointer to member and
// looked up in that scene.
TEST(DragUI, DraggingMovesTheChosenElementByThePointerMovementAtDepthZero) {
    struct Case {
        DragObject choice;
        RectTransform* DragScene::*moved;
    } cases[] = {{DragObject::thisObject, &DragScene::panel},
                 {DragObject::parentObject, &DragScene::window},
                 {DragObject::childObject, &DragScene::header},
                 {DragObject::rootObject, &DragScene::canvas}};
    for (const Case& c : cases) {
        DragScene s;
        auto& drag = s.panel->gameObject().addComponent<battle::dragUI>();
        drag.dragObject = c.choice;
        s.app->tick(1.0 / 60);
        RectTransform* moved = s.*c.moved;
        ASSERT_EQ(drag.dragTransform.get(), moved) << int(c.choice);
        // A root canvas covers the screen wherever it is asked to go.
        if (moved == s.canvas) continue;
        Vector3 before = moved->position();
        drag.onDrag(dragBy({30, -20}));
        Vector3 after = moved->position();
        EXPECT_NEAR(after.x, before.x + 30, 1e-3f) << int(c.choice);
        EXPECT_NEAR(after.y, before.y - 20, 1e-3f) << int(c.choice);
        EXPECT_EQ(after.z, 0) << int(c.choice);
    }
}

TEST(DragUI, APointerDragOnThePanelMovesIt) {
    DragScene s;
    auto& drag = s.panel->gameObject().addComponent<battle::dragUI>();
    drag.dragObject = DragObject::parentObject;
    s.app->tick(1.0 / 60);
    Vector3 before = s.window->position();
    auto pointer = [&](Vector2 p) {
        s.app->input().post({.kind = InputEvent::Kind::PointerMove, .position = p});
    };
    // This point lies on the panel, below the header. The button goes down in one tick and the
    // pointer moves by {50, 40} in the next, so the movement happens while the button is held.
    pointer({600, 500});
    s.app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    s.app->tick(1.0 / 60);
    pointer({650, 540});
    s.app->tick(1.0 / 60);
    Vector3 after = s.window->position();
    EXPECT_NEAR(after.x - before.x, 50, 1e-3f);
    EXPECT_NEAR(after.y - before.y, 40, 1e-3f);
}

// Either choice leaves dragTransform empty, and onDrag must then do nothing.
TEST(DragUI, AMissingElementOrAnUnknownChoiceMovesNothing) {
    for (DragObject choice : {DragObject::childObject, DragObject(7)}) {
        DragScene s;
        auto& drag = s.header->gameObject().addComponent<battle::dragUI>();  // the header has no child
        drag.dragObject = choice;
        s.app->tick(1.0 / 60);
        EXPECT_FALSE(drag.dragTransform) << int(choice);
        Vector3 before = s.header->position();
        drag.onDrag(dragBy({30, 30}));
        EXPECT_EQ(s.header->position(), before) << int(choice);
    }
}
