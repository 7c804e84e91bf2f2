#include "platform/scene/behaviour.h"

#include "platform/scene/game_object.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene.h"

namespace platform {

void Behaviour::startRoutine(Routine routine) {
    // A routine never runs for an object that is inactive or on its way out.
    if (!gameObject().activeInHierarchy() || destroyRequested()) return;
    scene().routines().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() { scene().routines().stopAll(*this); }

void Behaviour::invoke(std::string_view operation, float delay) {
    scene().routines().invoke(*this, operation, delay, 0, false);
}

void Behaviour::invokeRepeating(std::string_view operation, float first, float interval) {
    scene().routines().invoke(*this, operation, first, interval, true);
}

void Behaviour::cancelInvoke() { scene().routines().cancelInvokes(*this); }

}  // namespace platform
