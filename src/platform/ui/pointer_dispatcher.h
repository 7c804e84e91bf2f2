#pragma once

#include <map>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/scene/ref.h"

namespace platform {

class GameObject;
class Input;
class UserInterface;

// Turns the frame's mouse and touches into pointer events on widgets. Each touch is a pointer of its
// own; the mouse takes part only while no finger is down, and after the last finger lifts only once
// it moves or is pressed again (until then it merely follows the first finger).
class PointerDispatcher {
public:
    PointerDispatcher(const Input& input, UserInterface& ui) : input(input), ui(ui) {}
    void process();

private:
    struct Sample {
        int id;
        Vector2 position;
        bool pressed;
        bool released;
    };
    struct State {
        std::vector<Ref<GameObject>> hovered;  // the widget under the pointer and its parents, deepest first
        bool pressed = false;
        Vector2 pressPosition;
        Vector2 lastDragPosition;
        Ref<GameObject> pressTarget;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragTarget;
    };

    std::vector<Sample> samples();
    void handle(const Sample& s, State& state);
    void hover(State& state, GameObject* hit, const Sample& s);
    void release(State& state, GameObject* hit, const Sample& s);
    // Pressing outside an open drop-down's list closes it and the press goes no further.
    bool pressTakenByDropdown(GameObject* hit, Vector2 position);

    const Input& input;
    UserInterface& ui;
    std::map<int, State> states;
    bool mouseFollowsTouch = false;
    Vector2 mouseAtLastTouch;
};

}  // namespace platform
