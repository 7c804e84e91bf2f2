#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonCursor;

// A state machine read from content/animators/NAME.json: bool and trigger parameters, states with a
// clip length, and transitions from one state or from any state. Shared by every animator that
// names it; the per-object values live in the Animator.
//
//   { "parameters": { "Attacking": "bool", "start": "trigger" },
//     "entry": "idle",
//     "states": { "idle": { "length": 1, "loop": true,
//                           "transitions": [ { "to": "attack", "when": { "Attacking": true } } ] } },
//     "anyState": [ { "to": "spawning", "when": { "Spawning": true } } ] }
//
// A transition fires when all of its conditions hold and, with "exitTime", once the state's normalised
// time has reached it. A trigger condition is written `true` and consumes the trigger when it fires.
// Any-state transitions do not re-enter the state they lead to unless "toSelf" is true.
class AnimatorController {
public:
    struct Parameter {
        std::string name;
        bool trigger = false;
    };
    struct Condition {
        int parameter = 0;
        bool value = true;
    };
    struct Transition {
        int to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
        bool toSelf = false;
    };
    struct State {
        std::string name;
        float length = 1;  // seconds of one cycle, > 0
        bool loop = true;
        std::vector<Transition> transitions;
    };

    // Throws ContentError naming the file and JSON pointer of the first fault.
    static AnimatorController parse(const JsonCursor& c, std::string name);

    const std::string& name() const { return controllerName; }
    const std::vector<Parameter>& parameters() const { return parameterList; }
    const std::vector<State>& states() const { return stateList; }
    const std::vector<Transition>& anyStateTransitions() const { return anyState; }
    int entryState() const { return entry; }

    // -1 when there is no such name.
    int parameterIndex(std::string_view parameterName) const;
    int stateIndex(std::string_view stateName) const;

private:
    Transition parseTransition(const JsonCursor& c) const;

    std::string controllerName;
    std::vector<Parameter> parameterList;
    std::vector<State> stateList;
    std::vector<Transition> anyState;
    int entry = 0;
};

}  // namespace platform
