/*
 * Computes where a widget lies and how large it is, and moves, sizes or reparents it by rewriting
 * its anchor-relative values. Reads build a fresh UiSpace from the object, so no result is kept
 * here that could go stale. Writes run the layout arithmetic backwards: they subtract what the
 * parent and anchors contribute and store the rest in sizeDelta or anchoredPosition.
 */
#include "platform/ui/rect_transform.h"

#include "platform/content/type_registry.h"
#include "platform/content/vector2_codec.h"
#include "platform/core/service_directory.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_space.h"

namespace platform {

namespace {
Vector2 times(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// An object without a parent is laid out against the screen itself.
UiSpace parentSpace(const GameObject& object) {
    Transform* parent = object.transform().parent();
    return parent ? UiSpace::of(parent->gameObject())
                  : UiSpace::screen(object.scene().services().service<Screen>());
}

bool isRootCanvasObject(const GameObject& object) {
    const Canvas* c = object.getComponent<Canvas>();
    return c && c->isRootCanvas();
}
}  // namespace

Rect RectTransform::rect() const { return UiSpace::of(gameObject()).rect; }

Vector2 RectTransform::size() const {
    Rect r = rect();
    return {r.width, r.height};
}

// Anchors 0.25 to 0.75 in a parent 400 wide with sizeDelta 20 give 0.5 * 400 + 20 = 220. Where the
// anchors coincide, sizeDelta is the whole size.
Vector2 RectTransform::sizeIn(Vector2 parentSize) const {
    return times(anchorMax - anchorMin, parentSize) + sizeDelta;
}

// The inverse of sizeIn, using the parent's present size: a width of 300 in that example stores
// 300 - 200 = 100.
void RectTransform::setSize(Vector2 size) {
    Rect p = parentSpace(gameObject()).rect;
    sizeDelta = size - times(anchorMax - anchorMin, {p.width, p.height});
}

Rect RectTransform::screenRect() const { return UiSpace::of(gameObject()).screenRect(); }

Vector3 RectTransform::position() const { return UiSpace::of(gameObject()).toWorld({0, 0}); }

void RectTransform::setPosition(Vector3 position) {
    if (isRootCanvasObject(gameObject())) {
        // A world-space canvas moves with its transform; a screen-space one covers the screen.
        if (getComponent<Canvas>()->renderMode == RenderMode::WorldSpace) transform().setPosition(position);
        return;
    }
    UiSpace self = UiSpace::of(gameObject());
    Vector2 wanted{position.x, position.y};
    // The point is taken into the canvas's own plane, where self.offset is measured too; its depth
    // is dropped.
    if (self.canvas && self.canvas->renderMode == RenderMode::WorldSpace) {
        Vector3 local = self.canvas->transform().inverseTransformPoint(position);
        wanted = {local.x, local.y};
    }
    UiSpace parent = parentSpace(gameObject());
    // Both points pass through the same parent mapping, so their difference is the move in the
    // parent's units and the anchors need no part in it.
    anchoredPosition += parent.fromPlane(wanted) - parent.fromPlane(self.offset);
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    UiSpace s = UiSpace::of(gameObject());
    Rect r = s.rect;
    return {s.toWorld({r.x, r.y}), s.toWorld({r.x, r.yMax()}), s.toWorld({r.xMax(), r.yMax()}),
            s.toWorld({r.xMax(), r.y})};
}

void RectTransform::setParent(Transform* parent, bool keepScreenPlacement) {
    if (!keepScreenPlacement) {
        transform().setParent(parent, false);
        return;
    }
    // Taken before the reparenting, because it depends on the old chain of parents.
    UiSpace before = UiSpace::of(gameObject());
    transform().setParent(parent, false);
    if (transform().parent() != parent) return;  // refused: a parent inside its own subtree
    UiSpace to = parent ? UiSpace::of(parent->gameObject()) : UiSpace::screen(services().service<Screen>());
    // -1 marks being outside any canvas, so it matches only another place outside one.
    auto kind = [](const UiSpace& s) { return s.canvas ? int(s.canvas->renderMode) : -1; };
    if (kind(before) != kind(to)) return;
    // Two world-space canvases have separate planes, so an offset in one cannot be carried to the
    // other.
    if (before.canvas && before.canvas->renderMode == RenderMode::WorldSpace && before.canvas != to.canvas)
        return;

    // A total scale of 2 under a parent scaled 4 needs a local 0.5. An axis on which the parent's
    // scale is zero keeps its local scale, which avoids dividing by zero.
    Vector3 k = transform().localScale();
    if (to.scale.x != 0) k.x = before.scale.x / to.scale.x;
    if (to.scale.y != 0) k.y = before.scale.y / to.scale.y;
    transform().setLocalScale(k);
    Vector2 parentSize{to.rect.width, to.rect.height};
    Vector2 pivotAt = to.fromPlane(before.offset);
    // Subtracts the anchor point at the pivot's fraction: a parent from -200, 400 wide, with
    // anchors 0 to 1 and pivot 0.5 has it at -200 + 200 = 0.
    anchoredPosition =
        pivotAt - (Vector2{to.rect.x, to.rect.y} + times(lerp(anchorMin, anchorMax, pivot), parentSize));
    sizeDelta = Vector2{before.rect.width, before.rect.height} - times(anchorMax - anchorMin, parentSize);
}

const Canvas* RectTransform::canvas() const {
    const Canvas* found = nullptr;
    // The walk goes on to the top, so the outermost canvas replaces any nested one found earlier.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("ignoreLayout", &RectTransform::ignoreLayout);
}

}  // namespace platform
