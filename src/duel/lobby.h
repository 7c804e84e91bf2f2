#pragma once

#include <string>

#include "platform/net/room_callbacks.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/template_ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// The waiting room: each player creates their own networked castle here, and once the client's
// castle has reached the master client, the master client takes both into the game scene.
class Lobby : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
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
    // Only the client's own castle, once, and only here: the master client refuses the rest.
    bool allowInstantiation(const platform::net::InstantiationRequest& request) override;

    static void describe(platform::TypeBuilder<Lobby>& t);

private:
    bool opponentCastleHere() const;
    bool secondPlayerEntered = false;
    bool gameLoading = false;
};

}  // namespace duel
