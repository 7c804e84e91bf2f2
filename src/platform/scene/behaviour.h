#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace platform {

class Collider;
class RoutineScheduler;
class Routine;

// A component with frame callbacks: the base of every game class. `enabled` off skips start,
// update, lateUpdate and onGUI; routines and invocations keep running, as the game expects.
class Behaviour : public Component {
public:
    Behaviour() { asBehaviour = this; }

    bool enabled = true;

    bool isActiveAndEnabled() const { return enabled && ownerActive; }
    bool started() const { return hasStarted; }

    virtual void start() {}
    // Left as they are here, these mark themselves empty and the scene stops calling them; so an
    // override never calls them.
    virtual void update() { emptyCallbacks |= emptyUpdate; }
    virtual void lateUpdate() { emptyCallbacks |= emptyLateUpdate; }
    virtual void onGUI() { emptyCallbacks |= emptyOnGUI; }
    virtual void onTriggerEnter(Collider&) {}

    // Runs the routine up to its first wait at once; it then resumes in the frame's routine step and
    // stops when this object is destroyed or deactivated.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // Calls the registered operation `operation` of this behaviour after `delay` seconds of game
    // time, and then every `interval` seconds for the repeating form.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float first, float interval);
    void cancelInvoke();

private:
    friend class Scene;
    friend class RoutineScheduler;
    friend class StartQueue;
    bool hasStarted = false;
    std::size_t updateSlot = 0;  // place in the scene's list of behaviours
    static constexpr std::uint8_t emptyUpdate = 1, emptyLateUpdate = 2, emptyOnGUI = 4;
    std::uint8_t emptyCallbacks = 0;
    // Its place among the start queue's waiting ones; 0 when it waits on nothing.
    std::uint32_t startWait = 0;
    // What the scheduler holds for this behaviour, so that destroying one that holds nothing does
    // not look through everyone's routines.
    std::uint32_t parkedRoutines = 0;
    std::uint32_t liveInvocations = 0;
};

}  // namespace platform
