// The master client's frame in a duel with many units on the field, both devices on one loopback
// room server, and the bytes each device sends per second of game time at the duel's rates.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "battle/battle_types.h"
#include "duel/castle_multiplayer.h"
#include "duel/duel_types.h"
#include "duel/main_menu.h"
#include "duel/unit.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/net/loopback_server.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

using namespace platform;

namespace {

constexpr double frameTime = 1.0 / 60;

// Two apps joined through one in-process server. The server is declared first and so destroyed
// last, after both apps that use its connector.
struct Duel {
    net::LoopbackServer server;
    std::unique_ptr<App> master, client;

    std::unique_ptr<App> device(const std::string& name) {
        App::Options o;
        o.registerTypes = [](TypeRegistry& types) {
            battle::registerTypes(types);
            settings::registerTypes(types);
            duel::registerTypes(types);
        };
        auto app = std::make_unique<App>(o);
        app->network().setConnector(server.connector());
        app->prefs().setString("Username", name);
        app->scenes().loadSceneNow("Duel Menu");
        return app;
    }
    // One frame for everybody. All three clocks move by the same step, so game time and server
    // time stay level.
    void step() {
        master->tick(frameTime);
        client->tick(frameTime);
        // The server's clock: its message rates are measured on it.
        server.advance(frameTime);
    }
    // The default of 1200 frames is 20 s of game time. The condition is asked once more at the
    // end, so one met by the very last step still counts.
    bool stepUntil(const std::function<bool()>& done, int frames = 1200) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    // With `own` it finds the castle this app owns, otherwise the opponent's as this app sees it;
    // null while that castle does not exist yet.
    static duel::CastleMultiplayer* castle(App& app, bool own) {
        for (auto* c : app.scene().findObjectsOfType<duel::CastleMultiplayer>())
            if (c->owned() == own) return c;
        return nullptr;
    }
    static bool started(App& app) {
        auto* own = castle(app, true);
        auto* other = castle(app, false);
        return own && other && own->gameUI && other->gameUI;
    }
    // The master asks for a battle first and must own a castle before the client asks, which fixes
    // which device plays which part. False means that one of the waits ran out.
    bool start() {
        master = device("ann");
        client = device("bob");
        step();
        master->scene().findObjectOfType<duel::MainMenu>()->Battle();
        if (!stepUntil([&] { return castle(*master, true) != nullptr; })) return false;
        client->scene().findObjectOfType<duel::MainMenu>()->Battle();
        return stepUntil([&] { return started(*master) && started(*client); });
    }
    // Half the units for each player, in ranks on their own half; they fight for good and no castle
    // falls, so the field stays full.
    void deploy(int units) {
        // Both castles are used without a null test, so deploy() may only follow a start() that
        // returned true.
        duel::CastleMultiplayer* own = castle(*master, true);
        duel::CastleMultiplayer* other = castle(*master, false);
        for (duel::CastleMultiplayer* c : {own, other})
            for (duel::CastlePart& part : c->castleParts) part.strength = 1e9f;
        const int perSide = units / 2;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) {
                // Ranks of 25 run along z from -24 to 24, each rank 1.5 further from the middle.
                // Unit 30 is in rank 1 at place 5: depth 4.5, z -14.
                float depth = 3 + float(i / 25) * 1.5f;
                float z = -24 + 2.0f * float(i % 25);
                bool mine = side == 0;
                (mine ? own : other)->SpawnUnit({mine ? -depth : depth, 0.25f, z}, mine, i % 3);
                // Takes the last unit in the list for the one just spawned.
                if (auto* unit = master->scene().findObjectsOfType<duel::Unit>().back()) {
                    unit->health = 1e9f;
                    unit->wizard = false;
                }
            }
    }
};

void DuelMasterFrame(benchmark::State& state) {
    Duel duel;
    if (!duel.start()) {
        state.SkipWithError("the duel did not start");
        return;
    }
    duel.deploy(int(state.range(0)));
    // The units reach the client and meet.
    for (int i = 0; i < 120; ++i) duel.step();
    // Read after the 120 settling frames, so the traffic of the deployment stays out of the rates.
    auto sentBefore = duel.master->network().stats().bytesSent;
    // Holds the bytes the client has sent so far, the base for its own rate below.
    auto receivedBefore = duel.client->network().stats().bytesSent;
    double gameSeconds = 0;
    for (auto _ : state) {
        duel.master->tick(frameTime);
        // Only the master's tick is timed. The client and the server still advance in every
        // iteration, so the master keeps getting live traffic.
        state.PauseTiming();
        duel.client->tick(frameTime);
        duel.server.advance(frameTime);
        gameSeconds += frameTime;
        state.ResumeTiming();
    }
    state.counters["units"] = double(duel.master->scene().findObjectsOfType<duel::Unit>().size());
    // The lower bound of one frame keeps the division from ever being by zero.
    state.counters["master bytes/s"] =
        double(duel.master->network().stats().bytesSent - sentBefore) / std::max(gameSeconds, frameTime);
    state.counters["client bytes/s"] =
        double(duel.client->network().stats().bytesSent - receivedBefore) / std::max(gameSeconds, frameTime);
}

}  // namespace

// 300 iterations are 5 s of game time, so both sizes average their byte rates over the same
// stretch.
BENCHMARK(DuelMasterFrame)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);
