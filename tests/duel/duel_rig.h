/*
 * Advances complete copies of the game and then their server by fixed sixtieths of a second, so a
 * test decides how much simulated time passes. Players are added first, each starting in the menu,
 * and the test then steps until the state it wants appears; startDuel does this for a whole battle
 * start. Player looks objects up afresh on each call, because the scene changes between menu and
 * game.
 */
#pragma once

// Two devices playing the duel's content scenes on one loopback room server, stepped frame by frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "duel/castle_multiplayer.h"
#include "duel/duel_types.h"
#include "duel/game_ui.h"
#include "duel/initialize_game.h"
#include "duel/main_menu.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/net/loopback_server.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

namespace duel::test {

inline void registerGameTypes(platform::TypeRegistry& types) {
    battle::registerTypes(types);
    settings::registerTypes(types);
    duel::registerTypes(types);
}

struct Player {
    std::unique_ptr<platform::App> app;

    platform::net::Service& net() { return app->network(); }
    platform::Scene& scene() { return app->scene(); }
    const std::string& sceneName() { return app->scenes().activeSceneName(); }
    // The castle this device owns, or the other one.
    CastleMultiplayer* castle(bool own) {
        // Null while the scene has no such castle, which startDuel relies on when it polls for
        // one.
        for (CastleMultiplayer* c : scene().findObjectsOfType<CastleMultiplayer>())
            if (c->owned() == own) return c;
        return nullptr;
    }
    GameUI* ui() { return scene().findObjectOfType<GameUI>(); }
    MainMenu* menu() { return scene().findObjectOfType<MainMenu>(); }
};

class DuelRig {
public:
    explicit DuelRig(platform::net::ServerSettings settings = {}) : server(std::move(settings)) {}

    Player& add(const std::string& name) {
        platform::App::Options o;
        o.registerTypes = registerGameTypes;
        auto p = std::make_unique<Player>();
        p->app = std::make_unique<platform::App>(o);
        p->net().setConnector(server.connector());
        // Stored before the menu scene loads, so that the menu finds it there. With an empty name
        // the key stays unset, which is how a test gets the name panel.
        if (!name.empty()) p->app->prefs().setString("Username", name);
        p->app->scenes().loadSceneNow("Duel Menu");
        players.push_back(std::move(p));
        return *players.back();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (auto& p : players) p->app->tick(1.0 / 60.0);
            // The server's clock: its message rates and deadlines are measured on it.
            server.advance(1.0 / 60.0);
        }
    }
    // The condition is checked before each step, so one that already holds costs no frame, and
    // once more after the last step. The default of 600 frames is ten simulated seconds.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    static void battle(Player& p) {
        MainMenu* menu = p.menu();
        ASSERT_NE(menu, nullptr);
        menu->Battle();
    }
    // Both players from the menu into a started battle: ann as master client, bob as client.
    void startDuel(Player& ann, Player& bob) {
        // Bob presses only after ann has her castle, which settles who is master client. Pressing
        // together would leave that open.
        battle(ann);
        ASSERT_TRUE(stepUntil([&] { return ann.castle(true) != nullptr; })) << "ann's castle";
        battle(bob);
        ASSERT_TRUE(stepUntil([&] {
            for (Player* p : {&ann, &bob}) {
                CastleMultiplayer* own = p->castle(true);
                CastleMultiplayer* other = p->castle(false);
                // A castle can exist before its gameUI is set, so all four views, two on each
                // device, are waited for.
                if (!own || !other || !own->gameUI || !other->gameUI) return false;
            }
            return true;
        })) << "both castles initialised on both devices";
    }

    // Declared before the players, so it is destroyed after them and outlives the apps that hold
    // its connectors.
    platform::net::LoopbackServer server;
    // Held by pointer so that the references add returns stay valid when the vector grows.
    std::vector<std::unique_ptr<Player>> players;
};

}  // namespace duel::test
