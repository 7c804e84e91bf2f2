/*
 * Runs two App instances in one process against one LoopbackServer and ticks them in turn, so a
 * duel needs no real network or clock. Both are built by device, but only bob's connections are
 * wrapped in a RecordingConnection, which shares the byte buffer that recordDuel returns. Progress
 * is driven by pressing the menu's Battle, then waiting on conditions with a frame limit, because
 * joining and spawning take a varying number of frames.
 */
#include "fuzz/duel_recording.h"

#include <functional>
#include <memory>
#include <string>

#include "battle/battle_types.h"
#include "duel/castle_multiplayer.h"
#include "duel/duel_types.h"
#include "duel/game_ui.h"
#include "duel/main_menu.h"
#include "fuzz/recording_connection.h"
#include "platform/app/app.h"
#include "platform/net/loopback_server.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

namespace fuzz {

namespace {

using namespace platform;

std::unique_ptr<App> device(net::LoopbackServer& server, const std::string& name,
                            std::shared_ptr<Bytes> script) {
    App::Options o;
    o.registerTypes = [](TypeRegistry& types) {
        battle::registerTypes(types);
        settings::registerTypes(types);
        duel::registerTypes(types);
    };
    auto app = std::make_unique<App>(o);
    // The connector holds the server by reference, so the server must outlive the App; recordDuel
    // declares it first and so destroys it last.
    if (script)
        app->network().setConnector([&server, script] {
            return std::make_unique<RecordingConnection>(server.connect(), script);
        });
    else
        app->network().setConnector(server.connector());
    app->prefs().setString("Username", name);
    app->scenes().loadSceneNow("Duel Menu");
    return app;
}

// Each device has a copy of both castles, and owned() tells its own from the opponent's. Null
// until that castle exists.
duel::CastleMultiplayer* castle(App& app, bool own) {
    for (auto* c : app.scene().findObjectsOfType<duel::CastleMultiplayer>())
        if (c->owned() == own) return c;
    return nullptr;
}

}  // namespace

Bytes recordDuel(DuelStretch stretch) {
    net::LoopbackServer server;
    auto script = std::make_shared<Bytes>();
    auto ann = device(server, "ann", nullptr);
    auto bob = device(server, "bob", script);
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            for (App* a : {ann.get(), bob.get()}) a->tick(1.0 / 60.0);
    };
    // Gives up after 600 frames, 10 seconds of game time, and returns false if the condition still
    // does not hold.
    auto stepUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) step(1);
        return done();
    };
    auto ready = [](App& a) {
        auto* own = castle(a, true);
        auto* other = castle(a, false);
        return own && other && own->gameUI && other->gameUI;
    };
    ann->scene().findObjectOfType<duel::MainMenu>()->Battle();
    // Ann's castle must exist before bob presses Battle, so that she is in the duel first and he
    // comes as the second player.
    stepUntil([&] { return castle(*ann, true) != nullptr; });
    bob->scene().findObjectOfType<duel::MainMenu>()->Battle();
    if (!stepUntil([&] { return ready(*ann) && ready(*bob); })) return *script;
    step(30);
    if (stretch == DuelStretch::ToTheStart) return *script;
    // Damage to the client's castle, a segment that falls, and the end of the battle.
    duel::CastleMultiplayer* client = castle(*ann, false);
    // The hits go through ann's copy of bob's castle. A frame after each one spreads the 20 hits
    // over separate ticks.
    for (int i = 0; i < 20; ++i) {
        client->AttackCastle(*client->castleParts[1].castlePart, 60);
        step(1);
    }
    for (int i = 0; i < 3; ++i) client->AttackCastle(*client->castleParts[0].castlePart, 1e6f);
    step(5);
    // Emptying every part brings on the end of the battle, which shows as both devices leaving the
    // room.
    for (auto& part : client->castleParts) part.strength = 0;
    stepUntil([&] { return !ann->network().inRoom() && !bob->network().inRoom(); });
    step(5);
    return *script;
}

}  // namespace fuzz
