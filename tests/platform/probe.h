/*
 * Lets a test see which callbacks reached a component and in what order. Probes that share one
 * Journal append to the same list, so calls on different objects can be compared in sequence.
 * Registering the type through probeOptions also makes its fields and operations available by
 * name.
 */
#pragma once

// A behaviour that records its callbacks, shared by the engine tests.

#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/routine.h"

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
};

class Probe : public platform::Behaviour {
public:
    std::string label = "probe";
    int counter = 0;
    float speed = 0;
    platform::Ref<platform::GameObject> target;
    // Not owned, and null turns recording off. It must outlive the probe, since onDestroy writes
    // to it too.
    Journal* journal = nullptr;

    void note(const std::string& what) {
        // The label is read at call time: a probe labelled "tower" records "tower.update".
        if (journal) journal->add(label + "." + what);
    }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }
    void Bump() { ++counter; }
    // The cast drops the fraction: 3 times 1.5 is 4.5 and adds 4.
    void Add(int amount, float scale) { counter += int(float(amount) * scale); }
    static void describe(platform::TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label)
            .field("counter", &Probe::counter)
            .field("speed", &Probe::speed)
            .field("target", &Probe::target)
            .operation("Bump", &Probe::Bump)
            .operation("Add", &Probe::Add);
    }
};

inline platform::App::Options probeOptions() {
    platform::App::Options o;
    o.registerTypes = [](platform::TypeRegistry& t) { t.add<Probe>("Probe"); };
    return o;
}

inline Probe& addProbe(platform::App& app, const std::string& name, Journal* journal,
                       platform::Transform* parent = nullptr) {
    auto& go = app.scene().createObject(name, parent);
    // The journal must be in place before awake, so attach without awaking and awake by hand.
    auto& probe = go.addComponent<Probe>();
    probe.label = name;
    probe.journal = journal;
    return probe;
}

}  // namespace test
