/*
 * Finds where a widget lies by starting from the rectangle of a canvas or the screen and stepping
 * down the parent chain, one call of child per object. Each step turns anchors, pivot and size, or
 * a layout group's cell, into a rectangle around the widget's own pivot, with an offset and scale
 * onto the canvas plane. From that plane a point goes to the world or, for a world-space canvas,
 * on through the main camera to the screen. Nothing is cached, so a call of UiSpace::of walks the
 * whole chain again.
 */
#include "platform/ui/ui_space.h"

#include <algorithm>
#include <vector>

#include "platform/core/service_directory.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
Vector2 times(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
// A widget scaled to zero has no inverse mapping; 0 stands in for the division by zero.
float safeDivide(float a, float b) { return b != 0 ? a / b : 0; }
}  // namespace

UiSpace UiSpace::screen(const Screen& screen) {
    UiSpace s;
    s.rect = {0, 0, float(screen.width()), float(screen.height())};
    return s;
}

UiSpace UiSpace::root(const Canvas& canvas) {
    UiSpace s;
    s.canvas = &canvas;
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
        const Screen& screen = canvas.services().service<Screen>();
        float k = canvas.scale();
        // The rectangle is in canvas units, so it shrinks as the scale grows: 1920 pixels at k = 2
        // are 960 units, and toPlane multiplies by 2 again to reach pixels.
        s.rect = {0, 0, float(screen.width()) / k, float(screen.height()) / k};
        s.scale = {k, k};
        return s;
    }
    // A world-space canvas is as large as its own rectangle, around its pivot.
    if (const auto* rt = canvas.getComponent<RectTransform>())
        s.rect = {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x,
                  rt->sizeDelta.y};
    return s;
}

UiSpace UiSpace::of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    // The topmost canvas of the chain is the root; without one the widgets lie on the screen.
    std::size_t top = chain.size();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const Canvas* c = chain[i]->getComponent<Canvas>();
        // The chain runs upwards from the object, so the last match is the topmost canvas;
        // stopping at the first would pick a nested one.
        if (c) top = i;
    }
    UiSpace space;
    const GameObject* parent = nullptr;
    std::size_t next;
    if (top < chain.size()) {
        space = root(*chain[top]->getComponent<Canvas>());
        parent = chain[top];
        // The canvas object's own space is already the root space, so the walk down begins with
        // the object just below it.
        next = top;
    } else {
        space = screen(object.scene().services().service<Screen>());
        // Without a canvas the topmost object is stepped into as well, with a null parent and
        // therefore no layout group to place it.
        next = chain.size();
    }
    // Counts down because the chain is stored child first: for text, panel, canvas with top = 2 it
    // enters the panel, then the text.
    while (next-- > 0) {
        space = space.child(parent, *chain[next]);
        parent = chain[next];
    }
    return space;
}

UiSpace UiSpace::child(const GameObject* parentObject, const GameObject& child, const Rect* cell) const {
    const auto* rt = child.getComponent<RectTransform>();
    // A plain object among widgets shares its parent's rectangle.
    if (!rt) return *this;
    std::optional<Rect> laidOut;
    if (cell) {
        laidOut = *cell;
    } else if (parentObject) {
        const auto* group = parentObject->getComponent<LayoutGroup>();
        if (group && group->enabled) {
            const auto& siblings = parentObject->transform().childList();
            auto cells = group->arrange(rect);
            // Cells and children go by the same index. An empty cell leaves laidOut empty, and the
            // child is then placed by its anchors.
            for (std::size_t i = 0; i < siblings.size(); ++i)
                if (&siblings[i]->gameObject() == &child) laidOut = cells[i];
        }
    }
    Vector2 size, pivotAt;
    if (laidOut) {
        size = {laidOut->width, laidOut->height};
        pivotAt = Vector2{laidOut->x, laidOut->y} + times(rt->pivot, size);
    } else {
        Vector2 parentSize{rect.width, rect.height};
        size = rt->sizeIn(parentSize);
        // The reference point lies between the anchors at the pivot's fraction. With anchors 0.25
        // and 0.75, pivot 0.5 and a parent 400 wide starting at -200, it is -200 + 0.5 * 400 = 0,
        // to which anchoredPosition is added.
        pivotAt = Vector2{rect.x, rect.y} + times(lerp(rt->anchorMin, rt->anchorMax, rt->pivot), parentSize) +
                  rt->anchoredPosition;
    }
    Vector3 k = child.transform().localScale();
    UiSpace s;
    s.canvas = canvas;
    // This toPlane is the parent's, so the offset already contains the scales above. The child's
    // own scale enters only the line below and therefore works about its pivot.
    s.offset = toPlane(pivotAt);
    s.scale = times(scale, {k.x, k.y});
    s.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return s;
}

Vector2 UiSpace::fromPlane(Vector2 plane) const {
    return {safeDivide(plane.x - offset.x, scale.x), safeDivide(plane.y - offset.y, scale.y)};
}

Vector3 UiSpace::toWorld(Vector2 local) const {
    Vector2 p = toPlane(local);
    if (canvas && canvas->renderMode == RenderMode::WorldSpace)
        return canvas->transform().transformPoint({p.x, p.y, 0});
    return {p.x, p.y, 0};
}

namespace {
// Gives nullopt for a missing camera and for a point level with or behind it. The caller passes
// the camera in, so that screenRect looks it up once for its four corners.
std::optional<Vector2> project(const UiSpace& space, const Camera* camera, Vector2 local) {
    if (!space.canvas || space.canvas->renderMode == RenderMode::ScreenSpaceOverlay)
        return space.toPlane(local);
    if (!camera) return std::nullopt;
    Vector3 s = camera->worldToScreenPoint(space.toWorld(local));
    if (s.z <= 0) return std::nullopt;
    return Vector2{s.x, s.y};
}

const Camera* cameraFor(const UiSpace& space) {
    bool world = space.canvas && space.canvas->renderMode == RenderMode::WorldSpace;
    return world ? Camera::main(space.canvas->scene()) : nullptr;
}
}  // namespace

std::optional<Vector2> UiSpace::toScreen(Vector2 local) const {
    return project(*this, cameraFor(*this), local);
}

Rect UiSpace::screenRect() const {
    const Camera* camera = cameraFor(*this);
    const Vector2 corners[] = {
        {rect.x, rect.y}, {rect.x, rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.y}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (Vector2 c : corners) {
        auto p = project(*this, camera, c);
        // One unseen corner empties the whole result, since bounds taken from the remaining
        // corners would not cover the widget.
        if (!p) return {};
        // The first corner sets the bounds; merging it with the initial zeros would stretch the
        // rectangle to the screen's origin. Minimum and maximum are both needed because a negative
        // scale or a turned camera can swap the corners.
        minX = first ? p->x : std::min(minX, p->x);
        minY = first ? p->y : std::min(minY, p->y);
        maxX = first ? p->x : std::max(maxX, p->x);
        maxY = first ? p->y : std::max(maxY, p->y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace platform
