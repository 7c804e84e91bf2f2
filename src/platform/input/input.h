#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace platform {

// Raw input as a source reports it between frames; Input turns it into the frame's state.
struct InputEvent {
    enum class Kind { PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Scroll, Axis, Touch };
    Kind kind = Kind::PointerMove;
    Vector2 position{};  // PointerMove, Touch
    int button = 0;      // ButtonDown, ButtonUp: 0 primary, 1 secondary, 2 middle
    KeyCode key = KeyCode::None;
    float amount = 0;    // Scroll (wheel steps, forward positive), Axis value
    std::string axis{};  // Axis: "Mouse X", "Mouse Y" or "Mouse ScrollWheel"
    int finger = 0;      // Touch
    TouchPhase phase = TouchPhase::Began;
};

// The frame's input: pointer in pixels from the bottom left, buttons, keys, the three named axes and
// touches. Edges (down, up) hold for exactly the frame in which they happened. The first touch also
// drives the pointer and the primary button, as on a touch screen.
class Input {
public:
    static constexpr int buttonCount = 3;
    // Pointer axes are pixels times this factor; a wheel step is this much of "Mouse ScrollWheel".
    static constexpr float axisPerPixel = 0.1f;
    static constexpr float scrollPerStep = 0.1f;

    // Queued by a source at any time between frames; applied at the next frame's input step.
    void post(const InputEvent& event) { queued.push_back(event); }
    // What is queued for the next frame, in the order it was posted (a run's record reads it).
    const std::vector<InputEvent>& pending() const { return queued; }
    // Frame step 1.
    void beginFrame();

    Vector2 mousePosition() const { return pointer; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    bool getKey(KeyCode key) const;
    bool getKeyDown(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;
    // By name ("space", "w"); an unknown name reads as not pressed.
    bool getKey(std::string_view name) const { return getKey(keyFromName(name)); }
    bool getKeyDown(std::string_view name) const { return getKeyDown(keyFromName(name)); }
    bool getKeyUp(std::string_view name) const { return getKeyUp(keyFromName(name)); }
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel"; 0 for any other name.
    float getAxis(std::string_view name) const;

    int touchCount() const { return int(touches.size()); }
    // Precondition: 0 <= index < touchCount().
    const Touch& getTouch(int index) const { return touches[std::size_t(index)]; }
    const Touch* findTouch(int fingerId) const;

    bool simulateMouseWithTouches = true;

private:
    struct Edge {
        bool held = false, down = false, up = false;
    };
    void applyTouch(const InputEvent& e);

    std::vector<InputEvent> queued;
    Vector2 pointer;
    Vector2 pointerAtFrameStart;
    std::array<Edge, buttonCount> buttons;
    std::array<Edge, std::size_t(KeyCode::Count)> keys;
    float axisX = 0, axisY = 0, scroll = 0;
    bool axisXSet = false, axisYSet = false;
    std::vector<Touch> touches;
    int mouseFinger = -1;
};

}  // namespace platform
