#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_parameter.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

// Runs one controller's state machine for its object: parameter values, the current state and the
// time spent in it. One layer only (layer 0). The controller is read on first use; an animator whose
// controller cannot be read logs once and stays in no state. Names of unknown parameters are ignored.
// Each starts on a cache line, so that what the frame reads of it keeps to three lines.
class alignas(64) Animator final : public Component {
public:
    // Name of a file under content/animators/, without ".json".
    std::string controller;
    bool enabled = true;
    // Multiplies the clock the states advance on; below 0 counts as 0.
    float speed = 1;

    static void describe(TypeBuilder<Animator>& t);

    bool getBool(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    // Stays set until a transition that waits for it fires.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // The same for code that asks every frame, without looking the name up each time.
    bool getBool(const AnimatorParameter& p) const;
    void setBool(const AnimatorParameter& p, bool value);

    // Time in the current state divided by its clip length: whole cycles plus the fraction of the
    // current one. Only layer 0 exists; other layers read 0.
    float currentStateNormalizedTime(int layer) const;
    // "" while there is no controller.
    const std::string& currentStateName() const;
    bool hasController() const { return ready(); }

    // Frame step 9: the current state advances by `seconds` × speed, then at most one transition
    // fires (any-state transitions first, then the current state's, each in file order).
    void advance(float seconds);

    void awake() override { ready(); }

private:
    // Loads the controller named by `controller` if it changed; false when there is none.
    bool ready() const;
    int parameter(const std::string& name) const;
    int parameter(const AnimatorParameter& p) const;
    bool fires(const AnimatorController::Transition& t) const;
    void enter(const AnimatorController::Transition& t);

    // What the frame's passes read of every animator lies right after `controller`, so that they
    // read three of its cache lines rather than four; the name of a controller that could not be
    // read, and the values of a controller with many parameters, lie beyond.
    mutable bool loadTried = false;
    mutable bool manyValues = false;
    mutable int state = 0;
    mutable double stateTime = 0;
    // A cache of what `controller` names, so readers may be const.
    mutable std::shared_ptr<const AnimatorController> machine;
    // Parameter values: inside the animator for the few that most controllers have, so that the
    // frame's reads of thousands of animators touch no other allocation.
    char& stored(int parameter) const {
        return manyValues ? moreValues[std::size_t(parameter)] : fewValues[std::size_t(parameter)];
    }
    mutable std::array<char, 16> fewValues{};
    mutable std::string loadedName;
    mutable std::vector<char> moreValues;
};

}  // namespace platform
