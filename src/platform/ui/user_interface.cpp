/*
 * Flattens the scene's canvases into one list of graphics from back to front, which serves both
 * drawing and the search for the widget under a pointer. collect starts a Walk at each enabled
 * root canvas; the walk carries widget space and canvas group effect down the tree and files
 * graphics into layers, which are then sorted and joined. hitTest reads such a list from its end,
 * so what is drawn last is hit first. The boxes of the GUI pass are separate and live in two
 * buffers that are swapped when a pass ends.
 */
#include "platform/ui/user_interface.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_dispatcher.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_space.h"

namespace platform {

namespace {
// The graphics of one root canvas, or of a nested canvas that overrides sorting, in the order they
// were visited. Several layers may share the same order value.
struct Layer {
    int order;
    std::vector<UiDrawItem> items;
};

struct Walk {
    std::vector<Layer> layers;

    // effect is passed by value, so a group's changes reach this object's subtree but not its
    // siblings. layer is an index because layers grows during the recursion, and a reference into
    // it could be left dangling.
    void visit(const GameObject& go, const UiSpace& space, CanvasGroup::Effect effect, std::size_t layer) {
        go.forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
            if (!g.enabled) return;
            // The reset has to come before the group's own values are applied. Without it they
            // combine: alpha 0.5 from above and 0.8 here give 0.4.
            if (g.ignoreParentGroups) effect = {};
            effect.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && g.interactable;
            effect.blocksPointer = effect.blocksPointer && g.blocksPointer;
        });
        // Graphics of a world-space canvas are listed for drawing but never marked as taking the
        // pointer.
        bool overlay = space.canvas && space.canvas->renderMode == RenderMode::ScreenSpaceOverlay;
        go.forEachComponent<Graphic>([&](const Graphic& g) {
            if (!g.enabled) return;
            layers[layer].items.push_back(
                {&g, space.screenRect(), effect.alpha, overlay && effect.blocksPointer && g.raycastTarget});
        });
        std::vector<std::optional<Rect>> cells;
        // Arranged once here and handed out cell by cell; otherwise child() would arrange the
        // group anew for each child.
        if (const auto* group = go.getComponent<LayoutGroup>(); group && group->enabled)
            cells = group->arrange(space.rect);
        const auto& children = go.transform().childList();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const GameObject& child = children[i]->gameObject();
            // Skipped children still use up an index, which keeps i in step with the cells.
            if (!child.activeInHierarchy()) continue;
            const Rect* cell = i < cells.size() && cells[i] ? &*cells[i] : nullptr;
            UiSpace childSpace = space.child(&go, child, cell);
            std::size_t childLayer = layer;
            if (const auto* nested = child.getComponent<Canvas>()) {
                // A disabled nested canvas hides its whole subtree, not just its own graphics.
                if (!nested->enabled) continue;
                if (nested->overrideSorting) {
                    // The new layer competes with those of other canvases by its order. A nested
                    // canvas without overrideSorting stays in its parent's layer, at its place
                    // among the siblings.
                    layers.push_back({nested->sortingOrder, {}});
                    childLayer = layers.size() - 1;
                }
            }
            visit(child, childSpace, effect, childLayer);
        }
    }
};
}  // namespace

UserInterface::UserInterface(Scene& scene, Input& input, Content& content, Log& log)
    : scene(scene),
      input(input),
      spriteLibrary(std::make_unique<SpriteLibrary>(content, log)),
      dispatcher(std::make_unique<PointerDispatcher>(input, *this)) {}

// Defined here because destroying the unique_ptr members needs the full types of SpriteLibrary and
// PointerDispatcher, which the header only declares.
UserInterface::~UserInterface() = default;

// Typing comes second, so that it goes to the field that has the focus after the pointer events of
// this frame.
void UserInterface::processEvents() {
    dispatcher->process();
    if (InputField* f = inputFocused.get()) f->typeFrom(input);
}

void UserInterface::setOpenDropdown(Dropdown* d) { dropdownOpen = d; }

void UserInterface::setFocusedInputField(InputField* f) { inputFocused = f; }

void UserInterface::beginGUI() {
    currentBoxes.clear();
    inGuiPass = true;
}

void UserInterface::endGUI() {
    inGuiPass = false;
    // The swap publishes the finished pass as a whole; while the next one is being filled,
    // guiBoxes() still shows this one.
    lastBoxes.swap(currentBoxes);
    currentBoxes.clear();
}

void UserInterface::box(Rect rect, const GUIStyle& style, std::string text) {
    if (inGuiPass) currentBoxes.push_back({rect, std::move(text), style});
}

std::vector<UiDrawItem> UserInterface::drawList() const { return collect(false); }

std::vector<UiDrawItem> UserInterface::collect(bool pointerOnly) const {
    Walk walk;
    // A scene may hang a world canvas on each of thousands of objects: for pointers those are passed
    // by on their mode alone, before their parents are searched for a canvas above them.
    scene.forEachOfType<Canvas>([&](const Canvas& canvas) {
        if (!canvas.enabled) return;
        if (pointerOnly && canvas.renderMode == RenderMode::WorldSpace) return;
        // Nested canvases are reached through the walk of their root; starting at them too would
        // list their graphics twice.
        if (!canvas.isRootCanvas()) return;
        const GameObject& go = canvas.gameObject();
        // A root canvas may hang below objects with canvas groups. The walk begins at the canvas,
        // so their effect has to be gathered beforehand.
        CanvasGroup::Effect above;
        if (const Transform* parent = go.transform().parent())
            above = CanvasGroup::effectOn(parent->gameObject());
        walk.layers.push_back({canvas.sortingOrder, {}});
        walk.visit(go, UiSpace::root(canvas), above, walk.layers.size() - 1);
    });
    // Stability matters: layers of equal order keep the order in which they were found.
    std::stable_sort(walk.layers.begin(), walk.layers.end(),
                     [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<UiDrawItem> out;
    for (auto& layer : walk.layers) out.insert(out.end(), layer.items.begin(), layer.items.end());
    return out;
}

GameObject* UserInterface::hitTest(Vector2 screen) const {
    auto items = collect(true);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->takesPointer && it->screenRect.width > 0 && it->screenRect.height > 0 &&
            it->screenRect.contains(screen))
            return &it->graphic->gameObject();
    return nullptr;
}

bool UserInterface::overUIAt(Vector2 screen) const {
    // The open list is asked through its own optionAt, as hitTest knows only graphics.
    if (const Dropdown* d = dropdownOpen.get(); d && d->optionAt(screen) >= 0) return true;
    return hitTest(screen) != nullptr;
}

bool UserInterface::isPointerOverUI() const { return overUIAt(input.mousePosition()); }

bool UserInterface::isPointerOverUI(int fingerId) const {
    const Touch* t = input.findTouch(fingerId);
    return t && overUIAt(t->position);
}

}  // namespace platform
