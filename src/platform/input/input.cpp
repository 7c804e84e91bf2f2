/*
 * Turns queued input events into a state for one frame, which the getters read until the next
 * beginFrame(). That call first clears what lasts a single frame, then replays the queue in order,
 * and last works out the mouse axes from the pointer's movement. `held` carries over between
 * frames, while down and up can both be set in one frame when a press and its release arrive
 * together. Through applyTouch() a finger can also drive the pointer and button 0.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace platform {

void Input::beginFrame() {
    for (auto& b : buttons) b.down = b.up = false;
    for (auto& k : keys) k.down = k.up = false;
    scroll = 0;
    // The axis values need no reset, since the end of this function overwrites each one that no
    // event has set.
    axisXSet = axisYSet = false;
    // Touches that ended last frame are gone; the rest stand still until an event moves them.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    pointerAtFrameStart = pointer;

    std::vector<InputEvent> events;
    events.swap(queued);
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerMove:
                pointer = e.position;
                break;
            case InputEvent::Kind::ButtonDown:
                if (e.button >= 0 && e.button < buttonCount) {
                    buttons[std::size_t(e.button)].held = true;
                    buttons[std::size_t(e.button)].down = true;
                }
                break;
            case InputEvent::Kind::ButtonUp:
                // A release counts only after a press seen here, so a stray one does not report
                // up.
                if (e.button >= 0 && e.button < buttonCount && buttons[std::size_t(e.button)].held) {
                    buttons[std::size_t(e.button)].held = false;
                    buttons[std::size_t(e.button)].up = true;
                }
                break;
            case InputEvent::Kind::KeyDown:
                // None and values from Count upwards are dropped before they can index `keys`.
                if (e.key != KeyCode::None && e.key < KeyCode::Count) {
                    keys[std::size_t(e.key)].held = true;
                    keys[std::size_t(e.key)].down = true;
                }
                break;
            case InputEvent::Kind::KeyUp:
                if (e.key != KeyCode::None && e.key < KeyCode::Count && keys[std::size_t(e.key)].held) {
                    keys[std::size_t(e.key)].held = false;
                    keys[std::size_t(e.key)].up = true;
                }
                break;
            case InputEvent::Kind::Scroll:
                scroll += e.amount * scrollPerStep;
                break;
            case InputEvent::Kind::Axis:
                if (e.axis == "Mouse X") {
                    axisX = e.amount;
                    axisXSet = true;
                } else if (e.axis == "Mouse Y") {
                    axisY = e.amount;
                    axisYSet = true;
                } else if (e.axis == "Mouse ScrollWheel") {
                    // Replaces what the wheel has added so far this frame; a Scroll event later in
                    // the queue still adds to it.
                    scroll = e.amount;
                }
                break;
            case InputEvent::Kind::Touch:
                applyTouch(e);
                break;
        }
    }
    // The net movement over the frame: a pointer going from 100 to 130 and back to 110 counts as
    // 10 pixels. An Axis event takes precedence, for its own axis only.
    Vector2 moved = pointer - pointerAtFrameStart;
    if (!axisXSet) axisX = moved.x * axisPerPixel;
    if (!axisYSet) axisY = moved.y * axisPerPixel;
}

void Input::applyTouch(const InputEvent& e) {
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
    if (e.phase == TouchPhase::Began) {
        // A finger that ended and began again within one frame still has its entry, which is
        // started afresh so that no id appears twice.
        if (it == touches.end()) {
            touches.push_back({e.finger, e.position, {}, TouchPhase::Began});
        } else {
            *it = {e.finger, e.position, {}, TouchPhase::Began};
        }
        // The first finger to begin becomes the mouse; others leave the pointer and button alone
        // until it lifts.
        if (simulateMouseWithTouches && mouseFinger < 0) {
            mouseFinger = e.finger;
            pointer = e.position;
            buttons[0].held = buttons[0].down = true;
        }
        return;
    }
    if (it == touches.end()) return;  // a move or end for a finger that never began
    // Adds up over the frame's events: moves from 10 to 14 to 17 give 7.
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
        // Began stays for the whole frame even if the finger moves in it, so a reader does not
        // miss the start. An end or a cancel does replace it.
        if (it->phase != TouchPhase::Began) it->phase = e.phase;
    } else {
        it->phase = e.phase;
    }
    if (simulateMouseWithTouches && e.finger == mouseFinger) {
        pointer = e.position;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
            buttons[0].held = false;
            buttons[0].up = true;
            // Frees the role for the next finger that begins; one already down does not take it
            // over.
            mouseFinger = -1;
        }
    }
}

// A button out of range reads as not pressed here and in the two getters below.
bool Input::getMouseButton(int b) const { return b >= 0 && b < buttonCount && buttons[std::size_t(b)].held; }
bool Input::getMouseButtonDown(int b) const {
    return b >= 0 && b < buttonCount && buttons[std::size_t(b)].down;
}
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < buttonCount && buttons[std::size_t(b)].up; }

bool Input::getKey(KeyCode k) const {
    return k > KeyCode::None && k < KeyCode::Count && keys[std::size_t(k)].held;
}
bool Input::getKeyDown(KeyCode k) const {
    return k > KeyCode::None && k < KeyCode::Count && keys[std::size_t(k)].down;
}
bool Input::getKeyUp(KeyCode k) const {
    return k > KeyCode::None && k < KeyCode::Count && keys[std::size_t(k)].up;
}

// An unknown name reads as 0, the same as an axis at rest.
float Input::getAxis(std::string_view name) const {
    if (name == "Mouse X") return axisX;
    if (name == "Mouse Y") return axisY;
    if (name == "Mouse ScrollWheel") return scroll;
    return 0;
}

// Points into `touches`, so it must not be kept past the next beginFrame(), which erases and adds
// entries. A finger that ended this frame is still found; an unknown one gives null.
const Touch* Input::findTouch(int fingerId) const {
    for (const auto& t : touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

}  // namespace platform
