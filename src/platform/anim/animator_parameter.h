#pragma once

#include <string>
#include <utility>

namespace platform {

class AnimatorController;

// A parameter named once by code that reads or sets it every frame: the name is looked up in a
// controller the first time it is used with that controller, and its place kept for later calls.
class AnimatorParameter {
public:
    explicit AnimatorParameter(std::string name) : parameterName(std::move(name)) {}

    const std::string& name() const { return parameterName; }

private:
    friend class Animator;
    std::string parameterName;
    // The controller the place below was found in; controllers live as long as their App.
    mutable const AnimatorController* foundIn = nullptr;
    mutable int place = -1;
};

}  // namespace platform
