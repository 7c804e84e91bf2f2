#pragma once

#include <string>

#include "platform/net/room_callbacks.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/template_ref.h"

namespace platform {
class App;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace duel {

// The waiting room: each player creates their own networked castle here, and once the client's
// castle has reached the master client, the master client takes both into the game scene.
//
// Two players who press the battle button at the same moment both find no open room and each
// create one. A master client alone in the waiting room therefore goes back to matchmaking once
// after a wait that depends on its room's number, so that one of the two finds the other's room
// open; a player alone on the server comes back to a room of its own.
class Lobby : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    struct Shared {
        // Returns to matchmaking since the battle button was last pressed.
        int rematches = 0;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app);

    std::string menuScene;
    std::string gameScene;
    platform::TemplateRef castleTemplate;
    bool master = false;

    void start() override;
    void update() override;

    void LeaveRoom();

    void onPlayerEnteredRoom(const platform::net::Player& player) override;
    void onPlayerLeftRoom(const platform::net::Player& player) override;
    void onLeftRoom() override;
    void onJoinRandomFailed(const std::string& reason) override;
    void onCreateRoomFailed(const std::string& reason) override;
    void onJoinedRoom() override;
    // Only the client's own castle, once, and only here: the master client refuses the rest.
    bool allowInstantiation(const platform::net::InstantiationRequest& request) override;

    static void describe(platform::TypeBuilder<Lobby>& t);

private:
    bool opponentCastleHere() const;
    void rematchWhenAlone();
    bool secondPlayerEntered = false;
    bool gameLoading = false;
    // Seconds until a master client alone goes back to matchmaking; negative: it stays.
    float rematchIn = -1;
    bool rematching = false;
};

}  // namespace duel
