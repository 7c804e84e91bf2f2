#include "duel/main_menu.h"

#include "duel/duel_text.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/input/input.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"

namespace duel {

using namespace platform;

namespace {
constexpr const char* usernameKey = "Username";
}

void MainMenu::awake() { app().network().setSceneSync(true); }

void MainMenu::start() {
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
    if (mainUI) mainUI->setActive(true);
}

void MainMenu::Battle() {
    isConnecting = true;
    if (mainUI) mainUI->setActive(false);
    net::Service& net = app().network();
    if (net.connected()) {
        if (!findRoom()) showMenuAgain();
        return;
    }
    net.setGameVersion(gameVersion);
    // A refused address is answered by onDisconnected, which shows the menu again.
    net.connect(gameVersion);
}

// A random join and, when it fails, a new room of 2, asked of the server as one request: two
// players who press the battle button at the same moment would otherwise both find no room open
// and each wait in a room of their own.
bool MainMenu::findRoom() { return app().network().joinRandomOrCreateRoom({.maxPlayers = 2}); }

void MainMenu::onConnectedToMaster() {
    if (isConnecting && !findRoom()) showMenuAgain();
}

// The service takes this for the creation already under way in the same request.
void MainMenu::onJoinRandomFailed(const std::string&) { app().network().createRoom({.maxPlayers = 2}); }

// Without a room the player would wait behind a hidden menu for good.
void MainMenu::onCreateRoomFailed(const std::string&) { showMenuAgain(); }

void MainMenu::onDisconnected(const std::string&) { showMenuAgain(); }

void MainMenu::onJoinedRoom() {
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
        .operation("SubmitName", &MainMenu::SubmitName)
        .operation("Battle", &MainMenu::Battle);
}

}  // namespace duel
