#include "fuzz/scripted_client.h"

#include <algorithm>
#include <utility>

#include "battle/battle_types.h"
#include "duel/duel_types.h"
#include "duel/main_menu.h"
#include "fuzz/scripted_connection.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "settings/settings_types.h"

namespace fuzz {

using namespace platform;

namespace {
// Frames the longest script may take, so that one input stays quick.
constexpr int mostFrames = 600;
}  // namespace

ScriptedClient::ScriptedClient(std::vector<Bytes> script) {
    for (const Bytes& m : script) polls += m.empty();
    App::Options o;
    o.registerTypes = [](TypeRegistry& types) {
        battle::registerTypes(types);
        settings::registerTypes(types);
        duel::registerTypes(types);
    };
    device = std::make_unique<App>(o);
    // A second connect (after the script closed the first) hears nothing more.
    device->network().setConnector([script = std::move(script)]() mutable {
        return std::make_unique<ScriptedConnection>(std::exchange(script, {}));
    });
    device->prefs().setString("Username", "bob");
    device->scenes().loadSceneNow("Duel Menu");
    device->scene().findObjectOfType<duel::MainMenu>()->Battle();
}

void ScriptedClient::play(int extraFrames) {
    for (int f = 0; f < std::min(polls + extraFrames, mostFrames); ++f) device->tick(1.0 / 60.0);
}

}  // namespace fuzz
