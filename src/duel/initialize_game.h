#pragma once

#include <string>
#include <vector>

#include "platform/net/room_callbacks.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/time/routine.h"
#include "platform/ui/text.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// The duel scene's start and end: the network rates, "StartGame" from the master client once both
// castles are here, the start banner with both names, and the way back to the menu when the room is
// lost before the battle has ended. Its object carries a NetworkView placed in the scene.
class InitializeGame : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    std::string menuScene;
    platform::Ref<platform::GameObject> startUI;
    std::vector<platform::Ref<platform::Text>> localPlayerName;
    // At least as long as localPlayerName.
    std::vector<platform::Ref<platform::Text>> enemyPlayerName;

    void start() override;

    platform::Routine StartUI();
    void StartGame();
    platform::Routine ShowStartUI();
    bool BattleEnded() const;
    void LoadMenu();
    // The battle-result screen is up; kept here because leaving the room removes both castles.
    void markBattleEnded() { ended = true; }

    void onPlayerLeftRoom(const platform::net::Player& player) override;
    void onLeftRoom() override;
    // The castles came in the waiting room and units are the master client's: the client may
    // instantiate nothing here.
    bool allowInstantiation(const platform::net::InstantiationRequest&) override { return false; }

    static void describe(platform::TypeBuilder<InitializeGame>& t);

private:
    // Fewer than two players: the duel cannot go on.
    bool opponentMissing();
    void leave();
    bool ended = false;
    bool started = false;
};

}  // namespace duel
