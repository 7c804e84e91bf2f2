#pragma once

#include <string>

#include "platform/net/room_callbacks.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// The duel's menu: the player's name, and the battle button that connects and finds a room of two.
class MainMenu : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    platform::Ref<platform::Text> nameLabel;
    platform::Ref<platform::GameObject> nameScreen;
    platform::Ref<platform::InputField> nameInput;
    platform::Ref<platform::GameObject> mainUI;
    std::string inbetweenScene;

    void awake() override;
    void start() override;
    void update() override;

    void SubmitName();
    void Battle();

    void onConnectedToMaster() override;
    void onJoinRandomFailed(const std::string& reason) override;
    void onCreateRoomFailed(const std::string& reason) override;
    void onDisconnected(const std::string& reason) override;
    void onJoinedRoom() override;

    static void describe(platform::TypeBuilder<MainMenu>& t);

private:
    bool typing() const;
    bool findRoom();
    void applyName(const std::string& name);
    void showMenuAgain();
    bool isConnecting = false;
    std::string gameVersion = "1";
};

}  // namespace duel
