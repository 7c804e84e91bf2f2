#pragma once

// A behaviour that journals every lifecycle callback into its App's shared journal, which is there
// before the first awake, and helpers for the scene tests that read it.

#include <functional>
#include <string>
#include <utility>

#include "platform/app/app.h"
#include "platform/probe.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace test {

class LifecycleProbe : public platform::Behaviour {
public:
    // Each runs once, inside the callback it is named after.
    std::function<void(LifecycleProbe&)> duringStart;
    std::function<void(LifecycleProbe&)> duringUpdate;
    std::function<void(LifecycleProbe&)> duringLateUpdate;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override {
        note("start");
        if (auto act = std::exchange(duringStart, nullptr)) act(*this);
    }
    void update() override {
        note("update");
        if (auto act = std::exchange(duringUpdate, nullptr)) act(*this);
    }
    void lateUpdate() override {
        note("lateUpdate");
        if (auto act = std::exchange(duringLateUpdate, nullptr)) act(*this);
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* what) { app().shared<Journal>().add(gameObject().name() + "." + what); }
};

inline void note(platform::App& app, std::string line) { app.shared<Journal>().add(std::move(line)); }

// One frame, marked in the journal.
inline void frame(platform::App& app, double seconds = 1.0 / 60) {
    note(app, "frame");
    app.tick(seconds);
}

inline LifecycleProbe& lifecycleProbe(platform::App& app, std::string name,
                                      platform::Transform* parent = nullptr) {
    return app.scene().createObject(std::move(name), parent).addComponent<LifecycleProbe>();
}

inline platform::App::Options lifecycleOptions() {
    platform::App::Options o;
    o.registerTypes = [](platform::TypeRegistry& t) { t.add<LifecycleProbe>("LifecycleProbe"); };
    return o;
}

}  // namespace test
