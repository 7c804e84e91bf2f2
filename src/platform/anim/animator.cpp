/*
 * Steps an object's state machine over a controller it shares with other animators. Readers and
 * setters first go through ready(), which loads the controller when its name has changed and then
 * resets state, time and parameter values. advance() adds time and takes at most one transition by
 * way of fires() and enter(). Parameters are addressed by their index in the controller's list; -1
 * stands for no controller or an unknown name, which reads as false and ignores writes.
 */
#include "platform/anim/animator.h"

#include <filesystem>

#include "platform/anim/animation_system.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"

namespace platform {

namespace {
// A controller named in content is read with it, so that a missing or bad one stops the load.
void checkController(const std::string& name, const JsonCursor& where, ParseContext& ctx) {
    if (name.empty()) return;
    if (!isPlainContentName(name)) where.fail("not a controller name: \"" + name + "\"");
    std::filesystem::path file = std::filesystem::path("animators") / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ctx.content.root() / file, ec))
        where.fail("no animator controller \"" + name + "\" (content/animators/" + name + ".json)");
    Json doc = ctx.content.readJson(file);
    // The result is dropped: parsing serves here only to throw on a bad file, and ready() later
    // gets its own copy through the library.
    AnimatorController::parse(JsonCursor(doc, ctx.content.displayName(file)), name);
}
}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.checkedField("controller", &Animator::controller, checkController)
        .field("enabled", &Animator::enabled)
        .field("speed", &Animator::speed)
        .operation("setBool", static_cast<void (Animator::*)(const std::string&, bool)>(&Animator::setBool))
        .operation("setTrigger", &Animator::setTrigger)
        .operation("resetTrigger", &Animator::resetTrigger);
}

bool Animator::ready() const {
    // A loaded controller answers by its own name, which stays in cache for all its animators.
    const std::string& loaded = machine ? machine->name() : loadedName;
    // After a failed load loadedName stands in for the machine's name, so the same bad name is not
    // tried again in every frame.
    if (!loadTried || loaded != controller) {
        loadTried = true;
        loadedName = controller;
        machine =
            controller.empty() ? nullptr : services().service<AnimationSystem>().controllerFor(controller);
        const std::size_t count = machine ? machine->parameters().size() : 0;
        fewValues.fill(0);
        // Exactly 16 parameters still fit the array; with 17 the vector holds all 17 and the array
        // is unused.
        manyValues = count > fewValues.size();
        moreValues.assign(manyValues ? count : 0, 0);
        state = machine ? machine->entryState() : 0;
        stateTime = 0;
    }
    return machine != nullptr;
}

int Animator::parameter(const std::string& name) const {
    if (!ready()) return -1;
    int p = machine->parameterIndex(name);
    if (p < 0) services().service<AnimationSystem>().unknownParameter(*machine, name);
    return p;
}

int Animator::parameter(const AnimatorParameter& p) const {
    if (!ready()) return -1;
    // A place is valid for one controller only, so meeting another one looks the name up again. A
    // -1 is kept as well, which spares repeated searches for an unknown name.
    if (p.foundIn != machine.get()) {
        p.foundIn = machine.get();
        p.place = parameter(p.name());
    }
    return p.place;
}

bool Animator::getBool(const AnimatorParameter& p) const {
    int at = parameter(p);
    return at >= 0 && stored(at);
}

void Animator::setBool(const AnimatorParameter& p, bool value) {
    int at = parameter(p);
    if (at >= 0) stored(at) = value;
}

bool Animator::getBool(const std::string& name) const {
    int p = parameter(name);
    return p >= 0 && stored(p);
}

void Animator::setBool(const std::string& name, bool value) {
    int p = parameter(name);
    if (p >= 0) stored(p) = value;
}

void Animator::setTrigger(const std::string& name) { setBool(name, true); }

void Animator::resetTrigger(const std::string& name) { setBool(name, false); }

float Animator::currentStateNormalizedTime(int layer) const {
    if (layer != 0 || !ready()) return 0;
    // Not wrapped at 1: 3 seconds in a state of length 2 give 1.5. The parser refuses lengths of 0
    // or below, so the division is defined.
    return float(stateTime / machine->states()[std::size_t(state)].length);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return ready() ? machine->states()[std::size_t(state)].name : none;
}

bool Animator::fires(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions)
        if (bool(stored(c.parameter)) != c.value) return false;
    return !t.exitTime || currentStateNormalizedTime(0) >= *t.exitTime;
}

void Animator::enter(const AnimatorController::Transition& t) {
    // Clears only the triggers this transition waited for; bools and other triggers keep their
    // values.
    for (const auto& c : t.conditions)
        if (machine->parameters()[std::size_t(c.parameter)].trigger) stored(c.parameter) = 0;
    state = t.to;
    // Time beyond the exit point is dropped, not carried into the new state.
    stateTime = 0;
}

void Animator::advance(float seconds) {
    if (!enabled || !ready()) return;
    // A step or speed of 0 or below adds no time, but the transitions below are still tested.
    if (seconds > 0 && speed > 0) stateTime += double(seconds) * double(speed);
    for (const auto& t : machine->anyStateTransitions()) {
        // Without the target test, a bool that stays true would re-enter its state in every frame
        // and hold its time at 0.
        if ((t.to != state || t.toSelf) && fires(t)) {
            enter(t);
            // The state has changed, so going on would test the new state's transitions in the
            // same frame.
            return;
        }
    }
    for (const auto& t : machine->states()[std::size_t(state)].transitions)
        if (fires(t)) {
            enter(t);
            return;
        }
}

}  // namespace platform
