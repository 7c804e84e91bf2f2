#pragma once

#include <string>

#include "platform/net/room_callbacks.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/ui/text.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// The waiting room: each player creates their own networked castle here, and once the client's
// castle has reached the master client, the master client takes both into the game scene. Each
// device plays that scene in its own layout: `touchGameScene` when the duel menu chose touch.
// In a room made for a friend, the room's code is shown until the friend is in.
class Lobby : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    std::string menuScene;
    std::string gameScene;
    std::string touchGameScene;
    platform::Ref<platform::Text> codeLabel;
    platform::TemplateRef castleTemplate;
    bool master = false;

    void start() override;
    void update() override;

    void LeaveRoom();
    // The scene this device plays the duel in.
    const std::string& localGameScene() const;

    void onPlayerEnteredRoom(const platform::net::Player& player) override;
    void onPlayerLeftRoom(const platform::net::Player& player) override;
    void onLeftRoom() override;
    // Only the client's own castle, once, and only here: the master client refuses the rest.
    bool allowInstantiation(const platform::net::InstantiationRequest& request) override;

    static void describe(platform::TypeBuilder<Lobby>& t);

private:
    bool opponentCastleHere() const;
    void showCode();
    std::string shownCode;
    bool codeShown = false;
    bool secondPlayerEntered = false;
    bool gameLoading = false;
};

}  // namespace duel
