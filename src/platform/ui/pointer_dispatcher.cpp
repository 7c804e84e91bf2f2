/*
 * Turns a frame's touches or mouse state into enter, exit, down, drag, up and click calls on
 * widgets. process() takes the samples, first finishes pointers that have vanished, then runs each
 * sample through hover, press, drag and release in that order. A State for each pointer id lasts
 * from frame to frame and remembers the hovered chain and the targets chosen at the press.
 */
#include "platform/ui/pointer_dispatcher.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/user_interface.h"

namespace platform {

namespace {
// The mouse shares the states map with the fingers under this id, so a finger must not have the id
// -1.
constexpr int mousePointer = -1;

// A Behaviour must be enabled as well; another component counts as live while its object is
// active.
bool live(const Component* c) {
    const auto* b = dynamic_cast<const Behaviour*>(c);
    return b ? b->isActiveAndEnabled() : c->gameObject().activeInHierarchy();
}

// The nearest object from `from` up through its parents with a live handler of kind H.
template <class H>
GameObject* findTarget(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (dynamic_cast<H*>(c.get()) && live(c.get())) return &t->gameObject();
    return nullptr;
}

// Every live handler of kind H on the object; handles first, since a handler may destroy another.
template <class H, class Call>
void send(GameObject* target, Call call) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && live(c.get())) handlers.emplace_back(c.get());
    // Checked again just before each call, as an earlier handler may have destroyed or disabled
    // this one.
    for (auto& r : handlers)
        if (Component* c = r.get(); c && live(c)) call(*dynamic_cast<H*>(c));
}

// The root counts as within itself; null, as for a press on empty space, does not.
bool within(const GameObject* object, const GameObject& root) {
    return object && (object == &root || object->transform().isChildOf(root.transform()));
}
}  // namespace

std::vector<PointerDispatcher::Sample> PointerDispatcher::samples() {
    const Input& in = input;
    std::vector<Sample> out;
    if (in.touchCount() > 0) {
        // While fingers are reported the mouse gives no sample. Its position is kept to tell later
        // whether it has really moved.
        mouseFollowsTouch = true;
        mouseAtLastTouch = in.mousePosition();
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch& t = in.getTouch(i);
            bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // A tap that began and ended within one frame is still a press.
            bool pressed = t.phase == TouchPhase::Began || (released && !states.count(t.fingerId));
            out.push_back({t.fingerId, t.position, pressed, released});
        }
        return out;
    }
    // Once the fingers are gone the mouse stays quiet until it moves or its button goes down, so
    // no hover appears where the last tap was.
    if (mouseFollowsTouch && (in.mousePosition() != mouseAtLastTouch || in.getMouseButtonDown(0)))
        mouseFollowsTouch = false;
    if (!mouseFollowsTouch)
        out.push_back({mousePointer, in.mousePosition(), in.getMouseButtonDown(0), in.getMouseButtonUp(0)});
    return out;
}

void PointerDispatcher::process() {
    std::vector<Sample> now = samples();
    // Pointers that went away (a finger lost without an end, the mouse giving way to touches).
    for (auto it = states.begin(); it != states.end();) {
        bool present =
            std::any_of(now.begin(), now.end(), [&](const Sample& s) { return s.id == it->first; });
        if (present) {
            ++it;
            continue;
        }
        Sample gone{it->first, it->second.lastDragPosition, false, true};
        release(it->second, nullptr, gone);
        hover(it->second, nullptr, gone);
        it = states.erase(it);
    }
    for (const Sample& s : now) {
        State& state = states[s.id];
        handle(s, state);
        // A lifted finger is over nothing any more, so it exits what it hovered and its state is
        // dropped. The mouse keeps hovering after its button comes up.
        if (s.id != mousePointer && s.released) {
            hover(state, nullptr, s);
            states.erase(s.id);
        }
    }
}

// With a list open, a press on a row chooses it and a press outside only closes the list; both
// return true, and handle() then skips the normal press. False lets the press go on.
bool PointerDispatcher::pressTakenByDropdown(GameObject* hit, Vector2 position) {
    Dropdown* open = ui.openDropdown();
    if (!open) return false;
    int row = open->optionAt(position);
    if (row < 0 && within(hit, open->gameObject())) return false;  // its own click closes it
    // Closed before the value is set, so handlers of onValueChanged find the list closed and can
    // open another.
    open->hide();
    if (row >= 0) open->setValue(row);
    return true;
}

void PointerDispatcher::handle(const Sample& s, State& state) {
    // Held as a Ref because the hover handlers called next may destroy the object.
    Ref<GameObject> hit = ui.hitTest(s.position);
    hover(state, hit.get(), s);

    if (s.pressed && !pressTakenByDropdown(hit.get(), s.position)) {
        // A press inside the focused field keeps its focus. A press elsewhere ends the editing
        // first, so onEndEdit comes before the new target's onPointerDown.
        if (InputField* f = ui.focusedInputField(); f && !within(hit.get(), f->gameObject())) f->deactivate();
        state.pressed = true;
        state.pressPosition = state.lastDragPosition = s.position;
        GameObject* down = findTarget<PointerDownHandler>(hit.get());
        // Down, click and drag targets are searched separately and can be different objects, such
        // as a button inside a draggable panel.
        state.clickTarget = findTarget<PointerClickHandler>(hit.get());
        state.dragTarget = findTarget<DragHandler>(hit.get());
        // The up event goes to the object that took the down, or without one to the click target,
        // so a widget handling only up and click still hears the release.
        state.pressTarget = down ? down : state.clickTarget.get();
        PointerEventData e{s.id, s.position, {}, s.position, hit};
        send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    }

    // Each delta is the movement since the previous drag: x going 10, 13, 15 gives 3, then 2. A
    // press in this same frame has just set lastDragPosition, so it starts without a drag.
    if (state.pressed && s.position != state.lastDragPosition) {
        PointerEventData e{s.id, s.position, s.position - state.lastDragPosition, state.pressPosition, hit};
        state.lastDragPosition = s.position;
        send<DragHandler>(state.dragTarget.get(), [&](DragHandler& h) { h.onDrag(e); });
    }

    if (s.released) release(state, hit.get(), s);
}

void PointerDispatcher::release(State& state, GameObject* hit, const Sample& s) {
    if (!state.pressed) return;
    state.pressed = false;
    PointerEventData e{s.id, s.position, {}, state.pressPosition, hit};
    send<PointerUpHandler>(state.pressTarget.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    // Searched again from what is under the pointer now. A click needs the same target at press
    // and release, so sliding off a button before letting go cancels it.
    GameObject* clickNow = findTarget<PointerClickHandler>(hit);
    if (clickNow && clickNow == state.clickTarget.get())
        send<PointerClickHandler>(clickNow, [&](PointerClickHandler& h) { h.onPointerClick(e); });
    state.pressTarget = state.clickTarget = state.dragTarget = nullptr;
}

void PointerDispatcher::hover(State& state, GameObject* hit, const Sample& s) {
    // The chain runs from the hit object up to its root, so a parent counts as hovered while the
    // pointer is over its child.
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(&t->gameObject());
    auto inList = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    std::vector<Ref<GameObject>> before = std::move(state.hovered);
    state.hovered = chain;
    PointerEventData e{s.id, s.position, {}, state.pressPosition, hit};
    // Only the difference between the chains is reported: moving between two children of a panel
    // exits one and enters the other, and the panel hears nothing. Exits run from the innermost
    // object outwards, enters from the outermost inwards.
    for (auto& o : before)
        if (o && !inList(chain, o))
            send<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.onPointerExit(e); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (*it && !inList(before, *it))
            send<PointerEnterHandler>(it->get(), [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
}

}  // namespace platform
