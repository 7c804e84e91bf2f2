#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/anim/animator_controller_library.h"

namespace platform {

class Content;
class Log;
class Scene;
class Time;

// Advances every animator of an active object on the scaled clock, and keeps the controllers they
// share.
class AnimationSystem {
public:
    AnimationSystem(Scene& scene, Time& clock, Content& content, Log& log);
    // Frame step 9, after navigation.
    void update();

    AnimatorControllerLibrary& controllers() { return library; }
    // The controller of that name, or null after one log line per name when it cannot be read.
    std::shared_ptr<const AnimatorController> controllerFor(std::string_view name);
    // One log line per controller and parameter name.
    void unknownParameter(const AnimatorController& controller, std::string_view parameter);

private:
    Scene& scene;
    Time& clock;
    Log& log;
    AnimatorControllerLibrary library;
    std::set<std::string, std::less<>> reported;
};

}  // namespace platform
