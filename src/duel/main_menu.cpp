#include "duel/main_menu.h"

#include "duel/duel_text.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/net/room_code.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"

namespace duel {

using namespace platform;

namespace {
constexpr const char* usernameKey = "Username";

// The server's reasons start in small letters, to follow a colon.
std::string sentence(const std::string& text) {
    std::string s = text;
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}
}  // namespace

MainMenu::Shared& MainMenu::shared(App& app) { return app.shared<Shared>(); }

void MainMenu::awake() { app().network().setSceneSync(true); }

void MainMenu::start() {
    showTouchLayout();
    // The stored name is outside input like any other: cleaned before it is shown or sent.
    std::string name = cleanNickName(app().prefs().getString(usernameKey));
    if (name.empty()) {
        if (nameScreen) nameScreen->setActive(true);
        return;
    }
    applyName(name);
}

bool MainMenu::typing() const {
    for (InputField* field : scene().findObjectsOfType<InputField>())
        if (field->isFocused()) return true;
    return false;
}

void MainMenu::update() {
    // A touch screen plays the touch layout, as the single-player menu does.
    if (app().input().touchCount() > 0 && !shared(app()).touchLayout && !shared(app()).chosen) {
        shared(app()).touchLayout = true;
        showTouchLayout();
    }
    // A "p" typed into a name is a letter, not the erase key.
    if (app().input().getKeyDown("p") && !typing()) app().prefs().deleteAll();
}

void MainMenu::applyName(const std::string& name) {
    app().network().setNickName(name);
    if (nameLabel) nameLabel->text = name;
    if (nameScreen) nameScreen->setActive(false);
}

void MainMenu::SubmitName() {
    if (!nameInput) return;
    std::string name = cleanNickName(nameInput->text());
    if (name.empty()) return;
    app().network().setNickName(name);
    app().prefs().setString(usernameKey, name);
    if (nameLabel) nameLabel->text = name;
    if (nameScreen) nameScreen->setActive(false);
}

void MainMenu::showMenuAgain() {
    isConnecting = false;
    request = Request::None;
    if (mainUI) mainUI->setActive(true);
}

void MainMenu::friendRequestFailed(const std::string& message) {
    showMenuAgain();
    if (friendPanel) friendPanel->setActive(true);
    if (friendMessage) friendMessage->text = message;
}

void MainMenu::Battle() { ask(Request::Random); }

void MainMenu::PlayAFriend() {
    if (friendMessage) friendMessage->text = "";
    if (friendPanel) friendPanel->setActive(true);
}

void MainMenu::CloseFriendPanel() {
    if (friendPanel) friendPanel->setActive(false);
}

void MainMenu::CreateFriendRoom() { ask(Request::CreateCode); }

void MainMenu::JoinFriendRoom() {
    std::optional<std::string> code = net::RoomCode::normalise(codeInput ? codeInput->text() : std::string());
    if (!code) {
        if (friendMessage)
            friendMessage->text = "A room code is six letters and digits, as your friend's screen shows it.";
        return;
    }
    friendCode = *code;
    ask(Request::JoinCode);
}

void MainMenu::ToggleTouchLayout() {
    shared(app()).touchLayout = !shared(app()).touchLayout;
    shared(app()).chosen = true;
    showTouchLayout();
}

void MainMenu::showTouchLayout() {
    if (touchLayoutLabel)
        touchLayoutLabel->text = shared(app()).touchLayout ? "Touch layout: on" : "Touch layout: off";
}

void MainMenu::ask(Request what) {
    if (isConnecting) return;
    isConnecting = true;
    request = what;
    if (mainUI) mainUI->setActive(false);
    if (friendPanel) friendPanel->setActive(false);
    net::Service& net = app().network();
    if (net.connected()) {
        if (!sendRequest()) showMenuAgain();
        return;
    }
    net.setGameVersion(gameVersion);
    // A refused address is answered by onDisconnected, which shows the menu again.
    net.connect(gameVersion);
}

// A random join and, when it fails, a new room of 2, asked of the server as one request: two
// players who press the battle button at the same moment would otherwise both find no room open
// and each wait in a room of their own.
bool MainMenu::sendRequest() {
    net::Service& net = app().network();
    switch (request) {
        case Request::Random:
            return net.joinRandomOrCreateRoom({.maxPlayers = 2});
        case Request::CreateCode:
            return net.createCodeRoom({.maxPlayers = 2});
        case Request::JoinCode:
            return net.joinRoomByCode(friendCode);
        case Request::None:
            break;
    }
    return false;
}

void MainMenu::onConnectedToMaster() {
    if (isConnecting && !sendRequest()) showMenuAgain();
}

// The service takes this for the creation already under way in the same request.
void MainMenu::onJoinRandomFailed(const std::string&) { app().network().createRoom({.maxPlayers = 2}); }

// Without a room the player would wait behind a hidden menu for good.
void MainMenu::onCreateRoomFailed(const std::string& reason) {
    if (request == Request::CreateCode) return friendRequestFailed(concat("No room was made: ", reason, "."));
    showMenuAgain();
}

void MainMenu::onJoinByCodeFailed(const std::string& reason) {
    app().log().write(concat("Join by code refused: ", reason));
    friendRequestFailed(sentence(reason));
}

void MainMenu::onDisconnected(const std::string& reason) {
    if (request == Request::CreateCode || request == Request::JoinCode)
        return friendRequestFailed(sentence(reason));
    showMenuAgain();
}

void MainMenu::onJoinedRoom() {
    request = Request::None;
    net::Service& net = app().network();
    // The client follows the master client's scene instead.
    if (net.playerCount() == 1) net.loadScene(inbetweenScene);
}

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
    t.field("nameLabel", &MainMenu::nameLabel)
        .field("nameScreen", &MainMenu::nameScreen)
        .field("nameInput", &MainMenu::nameInput)
        .field("mainUI", &MainMenu::mainUI)
        .field("inbetweenScene", &MainMenu::inbetweenScene)
        .field("friendPanel", &MainMenu::friendPanel)
        .field("codeInput", &MainMenu::codeInput)
        .field("friendMessage", &MainMenu::friendMessage)
        .field("touchLayoutLabel", &MainMenu::touchLayoutLabel)
        .operation("SubmitName", &MainMenu::SubmitName)
        .operation("Battle", &MainMenu::Battle)
        .operation("PlayAFriend", &MainMenu::PlayAFriend)
        .operation("CloseFriendPanel", &MainMenu::CloseFriendPanel)
        .operation("CreateFriendRoom", &MainMenu::CreateFriendRoom)
        .operation("JoinFriendRoom", &MainMenu::JoinFriendRoom)
        .operation("ToggleTouchLayout", &MainMenu::ToggleTouchLayout);
}

}  // namespace duel
