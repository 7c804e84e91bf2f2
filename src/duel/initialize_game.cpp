/*
 * Takes a duel scene from its load to the way back to the menu. start() turns back unless it is
 * connected with two players; StartUI() then waits on the master client for two castles and sends
 * "StartGame" to all. On each device that call initializes the castles and runs the banner. When a
 * player leaves, the callbacks first give up the room, and onLeftRoom() loads the menu unless the
 * battle has ended.
 */
#include "duel/initialize_game.h"

#include "duel/castle_multiplayer.h"
#include "duel/duel_text.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace duel {

using namespace platform;

namespace {
// Seconds before StartUI() asks who is master client and starts looking for castles.
constexpr float startDelay = 0.7f;
constexpr float bannerSeconds = 3;
}  // namespace

void InitializeGame::start() {
    net::Service& net = app().network();
    if (!net.connected()) {
        LoadMenu();
        return;
    }
    if (opponentMissing()) return;
    net.setStreamRate(3);
    net.setSendRate(30);
    startRoutine(StartUI());
}

// More than a query: with a count of 0 or 1 it also begins leaving, so a caller must stop at once
// on true.
bool InitializeGame::opponentMissing() {
    if (app().network().playerCount() >= 2) return false;
    leave();
    return true;
}

void InitializeGame::leave() {
    // Out of the room first; its answer brings the menu. Without a room there is nothing to wait for.
    if (!app().network().inRoom() || !app().network().leaveRoom()) LoadMenu();
}

Routine InitializeGame::StartUI() {
    co_await WaitForSeconds{startDelay};
    net::Service& net = app().network();
    // One sender is enough, since the call goes to all, this device included.
    if (!net.isMasterClient()) co_return;
    // The client's castle may still be on its way; both must be here before the battle starts.
    while (net.inRoom() && scene().findObjectsOfType<CastleMultiplayer>().size() < 2) co_await NextFrame{};
    // The wait also ends when the room is lost, perhaps with a single castle present, so the room
    // is asked for again before sending.
    if (!net.inRoom()) co_return;
    // A view with id 0 is treated like a missing one: nothing is sent and only the log tells why
    // no battle starts.
    if (auto* view = getComponent<net::NetworkView>(); view && view->id() != 0)
        view->rpc("StartGame", net::RpcTarget::All, {});
    else
        app().log().write("StartGame not sent: the game scene's InitializeGame has no network view");
}

void InitializeGame::StartGame() {
    // A repeated call must not initialize the castles twice. The flag is set after the opponent
    // check, so a call that found too few players leaves it false.
    if (started) return;
    if (opponentMissing()) return;
    started = true;
    for (CastleMultiplayer* castle : scene().findObjectsOfType<CastleMultiplayer>()) castle->Initialize();
    startRoutine(ShowStartUI());
}

Routine InitializeGame::ShowStartUI() {
    net::Service& net = app().network();
    std::string local = cleanNickName(net.nickName());
    // The opponent may be gone already: the banner then shows no name.
    const net::Player* next = net.nextPlayer();
    std::string enemy = next ? cleanNickName(next->nickName) : "";
    // The local list sets the length: with 2 local labels and 1 enemy label, the second pass fills
    // only the local one.
    for (std::size_t i = 0; i < localPlayerName.size(); ++i) {
        if (Text* t = localPlayerName[i].get()) t->text = local;
        if (i < enemyPlayerName.size())
            if (Text* t = enemyPlayerName[i].get()) t->text = enemy;
    }
    if (startUI)
        if (auto* animator = startUI->getComponent<Animator>()) animator->setTrigger("start");
    co_await WaitForSeconds{bannerSeconds};
    // Asked again because the object may have gone during the wait.
    if (startUI) startUI->setActive(false);
}

bool InitializeGame::BattleEnded() const {
    // The own flag comes first, as the castle may already be gone. With neither flag nor castle
    // the answer is false, and onLeftRoom() loads the menu.
    if (ended) return true;
    GameObject* local = CastleMultiplayer::shared(app()).LocalCastle.get();
    auto* castle = local ? local->getComponent<CastleMultiplayer>() : nullptr;
    return castle && castle->battleEnded;
}

void InitializeGame::LoadMenu() { app().scenes().loadScene(menuScene); }

void InitializeGame::onPlayerLeftRoom(const net::Player& player) {
    app().log().write(concat("OnPlayerLeftRoom() ", cleanNickName(player.nickName)));
    // No menu is loaded here: onLeftRoom() decides that, so a finished battle is not cut off.
    if (app().network().inRoom()) app().network().leaveRoom();
}

void InitializeGame::onLeftRoom() {
    if (!BattleEnded()) LoadMenu();
}

void InitializeGame::describe(TypeBuilder<InitializeGame>& t) {
    t.field("menuScene", &InitializeGame::menuScene)
        .field("startUI", &InitializeGame::startUI)
        .field("localPlayerName", &InitializeGame::localPlayerName)
        .field("enemyPlayerName", &InitializeGame::enemyPlayerName)
        .remoteOperation("StartGame", &InitializeGame::StartGame, platform::RemoteCaller::MasterClient)
        .operation("LoadMenu", &InitializeGame::LoadMenu);
}

}  // namespace duel
