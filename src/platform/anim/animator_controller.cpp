/*
 * Turns a controller's JSON into tables linked by index, checking values on the way. parse() reads
 * the parameters, then all state names, then each state's body, because parseTransition() resolves
 * names against both lists and needs them complete. Finished transitions therefore hold only
 * indices that exist, and the animator can use them without range checks. A failed check is
 * reported at the cursor of the offending value.
 */
#include "platform/anim/animator_controller.h"

#include "platform/content/json_cursor.h"

namespace platform {

namespace {
// The error text in parse() spells this number out, so the two must change together.
constexpr float maxStateLength = 3600;
}

AnimatorController AnimatorController::parse(const JsonCursor& c, std::string name) {
    AnimatorController out;
    out.controllerName = std::move(name);
    c.object();
    c.onlyKeys({"parameters", "entry", "states", "anyState"});

    if (c.has("parameters")) {
        JsonCursor params = c["parameters"];
        for (const auto& item : params.object().items()) {
            std::string kind = params[item.key()].text();
            if (kind != "bool" && kind != "trigger")
                params[item.key()].fail("expected \"bool\" or \"trigger\"");
            // The position in this list is the parameter's index, used by conditions and by the
            // animator's stored values.
            out.parameterList.push_back({item.key(), kind == "trigger"});
        }
    }

    // States are named first so that transitions may lead to any of them.
    JsonCursor states = c["states"];
    // The entry state defaults to index 0, which must exist because animators index the list with
    // it.
    if (states.object().empty()) states.fail("a controller needs at least one state");
    for (const auto& item : states.object().items()) {
        State s;
        s.name = item.key();
        out.stateList.push_back(std::move(s));
    }
    // Fills the entries in place by reference; adding to the list inside this loop could leave s
    // dangling.
    for (State& s : out.stateList) {
        JsonCursor sc = states[s.name];
        sc.object();
        sc.onlyKeys({"length", "loop", "transitions"});
        s.length = sc["length"].number();
        // The negated range also rejects NaN, for which every comparison is false. A length of 0
        // is refused because the normalised time divides by it.
        if (!(s.length > 0 && s.length <= maxStateLength))
            sc["length"].fail("expected a length in seconds above 0 and at most 3600");
        if (sc.has("loop")) s.loop = sc["loop"].boolean();
        if (sc.has("transitions")) {
            JsonCursor list = sc["transitions"];
            for (std::size_t i = 0; i < list.array().size(); ++i)
                s.transitions.push_back(out.parseTransition(list[i]));
        }
    }
    if (c.has("anyState")) {
        JsonCursor list = c["anyState"];
        for (std::size_t i = 0; i < list.array().size(); ++i)
            out.anyState.push_back(out.parseTransition(list[i]));
    }

    // Without this key the entry stays 0, the first state in the order items() gave them.
    if (c.has("entry")) {
        out.entry = out.stateIndex(c["entry"].text());
        if (out.entry < 0) c["entry"].fail("no state named \"" + c["entry"].text() + "\"");
    }
    return out;
}

AnimatorController::Transition AnimatorController::parseTransition(const JsonCursor& c) const {
    Transition t;
    c.object();
    c.onlyKeys({"to", "when", "exitTime", "toSelf"});
    std::string target = c["to"].text();
    t.to = stateIndex(target);
    if (t.to < 0) c["to"].fail("no state named \"" + target + "\"");
    if (c.has("when")) {
        JsonCursor when = c["when"];
        for (const auto& item : when.object().items()) {
            JsonCursor cond = when[item.key()];
            int p = parameterIndex(item.key());
            if (p < 0) cond.fail("no parameter named \"" + item.key() + "\"");
            bool value = cond.boolean();
            if (parameterList[std::size_t(p)].trigger && !value)
                cond.fail("a trigger condition can only be true");
            t.conditions.push_back({p, value});
        }
    }
    if (c.has("exitTime")) {
        float e = c["exitTime"].number();
        // Values above 1 count whole cycles: 2.5 is reached halfway through the third.
        if (!(e >= 0 && e <= 1000)) c["exitTime"].fail("expected a normalised time from 0 to 1000");
        t.exitTime = e;
    }
    if (c.has("toSelf")) t.toSelf = c["toSelf"].boolean();
    // Without either it would fire in every frame.
    if (t.conditions.empty() && !t.exitTime)
        c.fail("a transition needs \"when\" conditions or an \"exitTime\"");
    return t;
}

// A linear scan by name, which AnimatorParameter spares callers that ask in every frame.
int AnimatorController::parameterIndex(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameterList.size(); ++i)
        if (parameterList[i].name == parameterName) return int(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < stateList.size(); ++i)
        if (stateList[i].name == stateName) return int(i);
    return -1;
}

}  // namespace platform
