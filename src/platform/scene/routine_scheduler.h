#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/time/routine.h"

namespace platform {

class Behaviour;
class ComponentTypes;
class Log;
class Time;

// Runs the App's timed routines, delayed and repeating invocations and delayed destructions, all
// on the game clock. Work added while a pass runs waits for the next pass.
class RoutineScheduler {
public:
    RoutineScheduler(Time& time, Log& log, const ComponentTypes& types)
        : clock(time), log(log), types(types) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void start(Behaviour& owner, Routine routine);
    void stopAll(Behaviour& owner);
    // Stops the routines of every owner in one pass, for a scene that goes as a whole.
    void stopEveryRoutine();
    void invoke(Behaviour& owner, std::string_view operation, float first, float interval, bool repeat);
    void cancelInvokes(Behaviour& owner);
    void destroyLater(Object& target, float seconds);

    // Frame step 8: routines waiting on frames or seconds, then invocations and delayed destruction.
    void resumeTimed();
    // Frame step 14: routines waiting for the end of the frame.
    void resumeEndOfFrame();

    std::size_t routineCount() const;
    std::size_t invocationCount() const;

private:
    struct Running {
        Ref<Behaviour> owner;
        Behaviour* ownerKey;
        Routine::Handle handle;
        double wakeAt = 0;
        std::uint64_t parkedFrame = 0;
    };
    struct Invocation {
        Ref<Behaviour> owner;
        Behaviour* ownerKey;
        std::string operation;
        double next;
        double interval;
        bool repeat;
    };
    struct Doomed {
        ObjectTable* table;
        ObjectTable::Handle handle;
        double at;
    };

    // Resumes until its next wait; false once the routine has finished (or failed).
    bool step(Running& r);
    void park(Running r);
    void resumeList(std::vector<Running>& list, bool timed);

    Time& clock;
    Log& log;
    const ComponentTypes& types;
    // The routine being resumed: stopping it from inside its own body is deferred to its next wait.
    Routine::Handle current;
    bool currentStopped = false;
    Behaviour* currentOwner = nullptr;
    std::vector<Running> waitingTimed;
    std::vector<Running> waitingEnd;
    std::vector<Invocation> invocations;
    std::vector<Doomed> doomed;
};

}  // namespace platform
