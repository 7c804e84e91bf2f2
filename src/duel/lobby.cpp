/*
 * Keeps two players in a waiting scene until the duel can be loaded. start() notes whether this
 * device is the master client, registers its scene variant and instantiates its castle. update()
 * keeps the room code label current on both devices, but loads the game scene only on the master
 * client, once a second player has entered and a castle it does not own is present. If either
 * player leaves, onLeftRoom() brings the menu.
 */
#include "duel/lobby.h"

#include "duel/castle_multiplayer.h"
#include "duel/duel_text.h"
#include "duel/main_menu.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template.h"

namespace duel {

using namespace platform;

void Lobby::start() {
    app().time().setTimeScale(1);
    net::Service& net = app().network();
    // Without a room there is nobody to wait for; leaving would never be answered either.
    if (!net.connected() || !net.inRoom()) {
        app().scenes().loadScene(menuScene);
        return;
    }
    master = net.isMasterClient();
    net.setSceneVariant(gameScene, MainMenu::shared(app()).touchLayout ? touchGameScene : std::string());
    showCode();
    // A castle this device already has is kept; a second one is not made.
    if (!castleTemplate || CastleMultiplayer::shared(app()).LocalCastle) return;
    // The template's place is the master client's; the client mirrors x and faces the other way.
    // With a template at x = 8, the master client's castle stands at 8 turned 180 degrees, the
    // client's at -8 turned 0.
    Vector3 position = castleTemplate->root().position.value_or(Vector3{});
    if (!master) position.x = -position.x;
    Quaternion rotation = Quaternion::euler(0, master ? 180.0f : 0.0f, 0);
    net.instantiate(castleTemplate.name(), position, rotation, 0);
}

bool Lobby::opponentCastleHere() const {
    for (CastleMultiplayer* castle : scene().findObjectsOfType<CastleMultiplayer>())
        if (!castle->owned()) return true;
    return false;
}

const std::string& Lobby::localGameScene() const { return app().network().localScene(gameScene); }

void Lobby::showCode() {
    const std::string& code = app().network().roomCode();
    // Called every frame, so it goes on only when the code has changed. A room that never had a
    // code returns here each time and leaves the label as the scene set it.
    if (code == shownCode && (codeShown || code.empty())) return;
    if (!code.empty()) {
        app().log().write(concat("Room code for your friend: ", code));
        codeShown = true;
    }
    shownCode = code;
    if (!codeLabel) return;
    // Chosen once, at the change: when a shown code disappears, a count of 1 gives the expiry
    // message, while a count of 2 clears the label.
    if (!code.empty())
        codeLabel->text = concat("Code for your friend: ", code);
    else if (codeShown && app().network().playerCount() < 2)
        codeLabel->text = "The code has expired: leave and make a new room.";
    else
        codeLabel->text = "";
}

void Lobby::update() {
    showCode();
    // The game scene waits for the client's castle, so that the client has been through the waiting
    // room before the scene changes under it.
    if (!master || !secondPlayerEntered || gameLoading) return;
    net::Service& net = app().network();
    // `secondPlayerEntered` is never reset, so the present count is checked as well.
    if (!net.inRoom() || net.playerCount() < 2 || !opponentCastleHere()) return;
    // Set before the load, so that later frames do not ask for it again.
    gameLoading = true;
    net.loadScene(gameScene);
}

void Lobby::LeaveRoom() {
    // Inside a room the menu waits for onLeftRoom(); only without one is it loaded directly.
    if (app().network().inRoom())
        app().network().leaveRoom();
    else
        app().scenes().loadScene(menuScene);
}

void Lobby::onPlayerEnteredRoom(const net::Player& player) {
    app().log().write(concat("Second player entered (", cleanNickName(player.nickName), ")"));
    secondPlayerEntered = true;
}

void Lobby::onPlayerLeftRoom(const net::Player&) {
    // A client whose master left would become master of an open room with its castle on the wrong
    // side: both go back to the menu instead.
    if (app().network().inRoom()) app().network().leaveRoom();
}

void Lobby::onLeftRoom() { app().scenes().loadScene(menuScene); }

// Lets a request through only for the castle template, and only while no castle in the scene
// belongs to the same actor. Actor 2's first castle passes; a second request from actor 2, with
// the first still there, is refused.
bool Lobby::allowInstantiation(const net::InstantiationRequest& request) {
    if (!castleTemplate || request.templateName != castleTemplate.name()) return false;
    for (CastleMultiplayer* castle : scene().findObjectsOfType<CastleMultiplayer>())
        if (auto* view = castle->getComponent<net::NetworkView>(); view && view->ownerActor() == request.actor)
            return false;
    return true;
}

void Lobby::describe(TypeBuilder<Lobby>& t) {
    t.field("menuScene", &Lobby::menuScene)
        .field("gameScene", &Lobby::gameScene)
        .field("touchGameScene", &Lobby::touchGameScene)
        .field("codeLabel", &Lobby::codeLabel)
        .field("castleTemplate", &Lobby::castleTemplate)
        .field("master", &Lobby::master)
        .operation("LeaveRoom", &Lobby::LeaveRoom);
}

}  // namespace duel
