#include "platform/scene/routine_scheduler.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/component_types.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace platform {

namespace {
// A wait of 0.5 s at 60 frames per second must end after 30 frames, whatever the rounding.
constexpr double clockTolerance = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : waitingTimed) r.handle.destroy();
    for (auto& r : waitingEnd) r.handle.destroy();
}

void RoutineScheduler::start(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return;
    Running r{&owner, &owner, routine.release()};
    if (step(r)) park(std::move(r));
}

bool RoutineScheduler::step(Running& r) {
    Routine::Handle previous = std::exchange(current, r.handle);
    bool previousStopped = std::exchange(currentStopped, false);
    Behaviour* previousOwner = std::exchange(currentOwner, r.ownerKey);
    r.handle.resume();
    bool stopped = currentStopped;
    current = previous;
    currentStopped = previousStopped;
    currentOwner = previousOwner;

    auto& promise = r.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log.write(concat("Routine stopped by an error: ", e.what()));
        } catch (...) {
            log.write("Routine stopped by an unknown error");
        }
    }
    if (stopped || r.handle.done()) {
        r.handle.destroy();
        return false;
    }
    return true;
}

void RoutineScheduler::park(Running r) {
    if (Behaviour* owner = r.owner.get()) ++owner->parkedRoutines;
    auto& promise = r.handle.promise();
    r.parkedFrame = clock.frameCount();
    if (promise.wait == Routine::Wait::EndOfFrame) {
        waitingEnd.push_back(r);
        return;
    }
    r.wakeAt = promise.wait == Routine::Wait::Seconds ? clock.timeAsDouble() + promise.seconds : 0;
    waitingTimed.push_back(r);
}

void RoutineScheduler::stopAll(Behaviour& owner) {
    // One pass that compacts the list: erasing each match on its own made stopping many routines
    // quadratic.
    auto drop = [&](std::vector<Running>& list) {
        std::erase_if(list, [&](Running& r) {
            if (r.ownerKey != &owner) return false;
            r.handle.destroy();
            // An entry left by an earlier owner at the same address was never counted for this one.
            if (r.owner) --owner.parkedRoutines;
            return true;
        });
    };
    if (owner.parkedRoutines > 0) {
        drop(waitingTimed);
        drop(waitingEnd);
    }
    // The running routine may belong to this owner; it is dropped when it next suspends.
    if (current && currentOwner == &owner) currentStopped = true;
}

void RoutineScheduler::stopEveryRoutine() {
    for (auto* list : {&waitingTimed, &waitingEnd}) {
        for (auto& r : *list) {
            r.handle.destroy();
            if (Behaviour* owner = r.owner.get()) --owner->parkedRoutines;
        }
        list->clear();
    }
    if (current) currentStopped = true;
}

void RoutineScheduler::resumeList(std::vector<Running>& list, bool timed) {
    std::vector<Running> batch;
    batch.swap(list);
    double now = clock.timeAsDouble();
    std::uint64_t frame = clock.frameCount();
    std::vector<Running> keep;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Running r = batch[i];
        Behaviour* owner = r.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            r.handle.destroy();
            if (owner) --owner->parkedRoutines;
            continue;
        }
        bool due = !timed || (r.parkedFrame < frame && (r.handle.promise().wait != Routine::Wait::Seconds ||
                                                        now + clockTolerance >= r.wakeAt));
        if (!due) {
            keep.push_back(r);
            continue;
        }
        --owner->parkedRoutines;
        if (step(r)) park(r);
    }
    // Routines parked during the pass went into `list`; the ones not yet due go back in front.
    list.insert(list.begin(), keep.begin(), keep.end());
}

void RoutineScheduler::resumeTimed() {
    resumeList(waitingTimed, true);

    double now = clock.timeAsDouble();
    std::size_t count = invocations.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Fetched anew each time round: a call may add invocations and move the list.
        for (int guard = 0; guard < 10000; ++guard) {
            Invocation& inv = invocations[i];
            Behaviour* owner = inv.owner.get();
            if (!owner || now + clockTolerance < inv.next) break;
            std::string operation = inv.operation;
            if (inv.repeat) {
                inv.next += inv.interval;
            } else {
                inv.owner = nullptr;
                --owner->liveInvocations;
            }
            types.callOperation(*owner, operation, log);
        }
    }
    std::erase_if(invocations, [](const Invocation& v) { return !v.owner; });

    // Taken out in one pass: a battle's deaths schedule hundreds of these for the same moment.
    std::vector<Doomed> due;
    std::erase_if(doomed, [&](const Doomed& d) {
        if (now + clockTolerance < d.at) return false;
        due.push_back(d);
        return true;
    });
    for (const Doomed& d : due)
        if (Object* o = d.table->get(d.handle)) {
            if (auto* go = dynamic_cast<GameObject*>(o))
                go->scene().destroy(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                c->scene().destroy(*c);
        }
}

void RoutineScheduler::resumeEndOfFrame() {
    // Routines that wait again for the end of the frame are run once per frame, not looped.
    resumeList(waitingEnd, false);
}

void RoutineScheduler::invoke(Behaviour& owner, std::string_view operation, float first, float interval,
                              bool repeat) {
    if (!types.hasOperation(owner, operation)) {
        log.write(concat("Cannot invoke ", operation, ": no such operation on ", owner.gameObject().name()));
        return;
    }
    bool repeating = repeat && interval > 0;
    invocations.push_back({&owner, &owner, std::string(operation),
                           clock.timeAsDouble() + std::max(first, 0.0f), double(interval), repeating});
    ++owner.liveInvocations;
}

void RoutineScheduler::cancelInvokes(Behaviour& owner) {
    // Emptied in place; the list itself is compacted by the next pass.
    if (owner.liveInvocations == 0) return;
    for (auto& inv : invocations)
        if (inv.ownerKey == &owner && inv.owner) {
            inv.owner = nullptr;
            --owner.liveInvocations;
        }
}

void RoutineScheduler::destroyLater(Object& target, float seconds) {
    if (!target.objectTable()) return;
    doomed.push_back({target.objectTable(), target.objectHandle(), clock.timeAsDouble() + seconds});
}

std::size_t RoutineScheduler::routineCount() const { return waitingTimed.size() + waitingEnd.size(); }

std::size_t RoutineScheduler::invocationCount() const {
    return std::size_t(std::count_if(invocations.begin(), invocations.end(),
                                     [](const Invocation& v) { return bool(v.owner); }));
}

}  // namespace platform
