#pragma once

#include <string>

#include "platform/net/room_callbacks.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace platform {
class App;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace duel {

// The duel's menu: the player's name, the battle button that connects and finds a room of two,
// and the friend panel that makes a room with a code or joins one by its code.
class MainMenu : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    // Kept across scenes: the Lobby reads the layout to load the game scene in.
    struct Shared {
        bool touchLayout = false;
        // The player's own choice stands over what the screen suggests.
        bool chosen = false;
    };
    static Shared& shared(platform::App& app);

    platform::Ref<platform::Text> nameLabel;
    platform::Ref<platform::GameObject> nameScreen;
    platform::Ref<platform::InputField> nameInput;
    platform::Ref<platform::GameObject> mainUI;
    std::string inbetweenScene;
    platform::Ref<platform::GameObject> friendPanel;
    platform::Ref<platform::InputField> codeInput;
    // Why the last friend request came to nothing, for the player.
    platform::Ref<platform::Text> friendMessage;
    platform::Ref<platform::Text> touchLayoutLabel;

    void awake() override;
    void start() override;
    void update() override;

    void SubmitName();
    void Battle();
    void PlayAFriend();
    void CloseFriendPanel();
    void CreateFriendRoom();
    void JoinFriendRoom();
    // The desktop's way to the touch layout; a touch screen turns it on by itself.
    void ToggleTouchLayout();

    void onConnectedToMaster() override;
    void onJoinRandomFailed(const std::string& reason) override;
    void onCreateRoomFailed(const std::string& reason) override;
    void onJoinByCodeFailed(const std::string& reason) override;
    void onDisconnected(const std::string& reason) override;
    void onJoinedRoom() override;

    static void describe(platform::TypeBuilder<MainMenu>& t);

private:
    enum class Request { None, Random, CreateCode, JoinCode };

    bool typing() const;
    // Connects first when needed; the request goes out once connected.
    void ask(Request request);
    bool sendRequest();
    void applyName(const std::string& name);
    void showMenuAgain();
    // Back to the friend panel with `message`.
    void friendRequestFailed(const std::string& message);
    void showTouchLayout();
    bool isConnecting = false;
    Request request = Request::None;
    std::string friendCode;
    std::string gameVersion = "1";
};

}  // namespace duel
