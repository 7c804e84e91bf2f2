/*
 * Drives the ad manager inside the test process: a test builds an AdWorld, steps it with run or
 * runFor, calls the manager through ads() and reads back the log, the gems and the hook journal.
 * The network settings and the scene are in place before the manager is created, so its first
 * requests already meet them. Ticks move the app's time, while the manager's own clock stands
 * still until a test changes now.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/admanager.h"
#include "ads/ads_types.h"
#include "battle/battle_types.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

namespace ads::test {

// An App whose scene holds an admanager on the quick house-ad settings, with a clock the test moves
// and a journal of the event hooks in the order they fire.
class AdWorld {
public:
    static constexpr double frame = 1.0 / 60.0;

    explicit AdWorld(platform::ads::HouseAdSettings s = quick(), const std::string& scene = "") {
        platform::App::Options options;
        options.seed = 3;
        options.registerTypes = [](platform::TypeRegistry& types) {
            battle::registerTypes(types);
            settings::registerTypes(types);
            ::ads::registerTypes(types);
        };
        app = std::make_unique<platform::App>(options);
        app->adNetwork().setSettings(std::move(s));
        if (!scene.empty()) app->scenes().loadSceneNow(scene);
        platform::GameObject& o = app->scene().createObject("Ad manager");
        manager = o;
        admanager& m = o.addComponent<admanager>();
        // This lambda and the hook listeners capture this, so an AdWorld must stay at its address
        // once built.
        m.setClock([this] { return now; });
        hook(m.OnAdLoadedEvent, "loaded");
        hook(m.OnAdFailedToLoadEvent, "failedToLoad");
        hook(m.OnAdOpeningEvent, "opening");
        hook(m.OnAdFailedToShowEvent, "failedToShow");
        hook(m.OnUserEarnedRewardEvent, "earned");
        hook(m.OnAdClosedEvent, "closed");
    }

    // Short enough that runFor(0.5) covers a load and runFor(1.5) a whole showing. Tests that need
    // the ad to stay on screen set autoClose to 0.
    static platform::ads::HouseAdSettings quick() {
        platform::ads::HouseAdSettings s;
        s.loadLatency = 0.1;
        s.countdown = 0.5;
        s.autoClose = 1;
        return s;
    }

    // Dereferences the manager, so do not call it after destroying that object.
    admanager& ads() { return *manager->getComponent<admanager>(); }
    platform::ads::SimulatedAdNetwork& network() { return app->adNetwork(); }
    int gems() { return app->prefs().getInt("gems"); }
    std::vector<std::string> log() { return app->log().lines(); }
    bool logged(const std::string& line) {
        for (const auto& l : app->log().lines())
            if (l == line) return true;
        return false;
    }
    int count(const std::string& line) {
        int n = 0;
        for (const auto& l : app->log().lines()) n += l == line;
        return n;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) app->tick(frame);
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 0.5 seconds gives 30 frames
    // even if the division lands just below 30.
    void runFor(double seconds) { run(int(seconds / frame + 0.5)); }

    std::unique_ptr<platform::App> app;
    platform::Ref<platform::GameObject> manager;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    std::vector<std::string> hooks;

private:
    void hook(platform::UiEvent<>& e, std::string name) {
        e.addListener([this, name] { hooks.push_back(name); });
    }
};

}  // namespace ads::test
