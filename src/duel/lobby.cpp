#include "duel/lobby.h"

#include "duel/castle_multiplayer.h"
#include "duel/duel_text.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template.h"

namespace duel {

using namespace platform;

namespace {
// A player alone goes back to matchmaking at most this often per press of the battle button.
constexpr int mostRematches = 3;
// The wait before it does: two rooms with neighbouring numbers never wait alike, and the shorter
// wait leaves time for a round trip on a slow link before the other room's player goes too.
constexpr float rematchBase = 1;
constexpr float rematchStep = 2;
constexpr std::uint32_t rematchSpread = 3;
}  // namespace

void Lobby::Shared::describe(TypeBuilder<Shared>& t) { t.field("rematches", &Shared::rematches); }

Lobby::Shared& Lobby::shared(App& app) { return app.shared<Shared>(); }

void Lobby::start() {
    app().time().setTimeScale(1);
    net::Service& net = app().network();
    // Without a room there is nobody to wait for; leaving would never be answered either.
    if (!net.connected() || !net.inRoom()) {
        app().scenes().loadScene(menuScene);
        return;
    }
    master = net.isMasterClient();
    if (master && net.playerCount() < 2 && shared(app()).rematches < mostRematches)
        rematchIn = rematchBase + rematchStep * float(net.roomId() % rematchSpread);
    if (!castleTemplate || CastleMultiplayer::shared(app()).LocalCastle) return;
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

void Lobby::rematchWhenAlone() {
    if (rematchIn < 0 || rematching) return;
    net::Service& net = app().network();
    if (!net.inRoom() || !net.isMasterClient() || net.playerCount() > 1 || secondPlayerEntered) {
        rematchIn = -1;
        return;
    }
    rematchIn -= app().time().unscaledDeltaTime();
    if (rematchIn > 0) return;
    rematchIn = -1;
    rematching = true;
    shared(app()).rematches += 1;
    app().log().write("Alone in the waiting room: looking for an open room again");
    if (!net.leaveRoom()) app().scenes().loadScene(menuScene);
}

void Lobby::update() {
    rematchWhenAlone();
    // The game scene waits for the client's castle, so that the client has been through the waiting
    // room before the scene changes under it.
    if (!master || !secondPlayerEntered || gameLoading) return;
    net::Service& net = app().network();
    if (!net.inRoom() || net.playerCount() < 2 || !opponentCastleHere()) return;
    gameLoading = true;
    net.loadScene(gameScene);
}

void Lobby::LeaveRoom() {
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

void Lobby::onLeftRoom() {
    if (rematching && app().network().joinRandomRoom()) return;
    app().scenes().loadScene(menuScene);
}

void Lobby::onJoinRandomFailed(const std::string&) {
    if (!rematching || !app().network().createRoom({.maxPlayers = 2})) app().scenes().loadScene(menuScene);
}

void Lobby::onCreateRoomFailed(const std::string&) { app().scenes().loadScene(menuScene); }

void Lobby::onJoinedRoom() {
    if (!rematching) return;
    net::Service& net = app().network();
    // The waiting room opens anew with a fresh castle: as master client of a new room by its own
    // networked load; as client by following the master client's scene.
    if (net.playerCount() == 1) net.loadScene(scene().name());
}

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
        .field("castleTemplate", &Lobby::castleTemplate)
        .field("master", &Lobby::master)
        .operation("LeaveRoom", &Lobby::LeaveRoom);
}

}  // namespace duel
