// The half of the Service that takes in what the server sends, message by message.

#include <algorithm>
#include <utility>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/net/enet_client_connection.h"
#include "platform/net/join_ticket.h"
#include "platform/net/network_view.h"
#include "platform/net/room_callbacks.h"
#include "platform/net/room_code.h"
#include "platform/net/service.h"
#include "platform/net/stream_observer.h"
#include "platform/net/stream_reader.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

namespace platform::net {

namespace {
// In place of a sender for the messages that the server itself makes.
constexpr std::int32_t fromServer = -1;
// How long a stream update waits for its view's creation, and how many views may wait.
constexpr double streamHoldSeconds = 2.0;
// The cap counts distinct views. With 4096 waiting, a newer update for a view that already waits
// still replaces the old one, while one for a further view is counted as unknown and dropped.
constexpr std::size_t streamHoldViews = 4096;
}  // namespace

void Service::handleEvent(ConnectionEvent& event) {
    switch (event.kind) {
        case ConnectionEvent::Kind::Connected:
            transportUp = true;
            // Hello goes first, ahead of anything queued while connecting.
            outbox.insert(
                outbox.begin(),
                {encode(Hello{.protocol = protocolVersion, .gameVersion = gameVersionText, .nickName = nick})
                     .bytes,
                 Channel::Reliable});
            flush();
            return;
        case ConnectionEvent::Kind::Disconnected:
            // A refusal text that is still stored wins over the transport's own reason, so the
            // game is told why the server turned it away and not just that the link closed.
            endConnection(refusal.empty() ? event.reason : refusal);
            return;
        case ConnectionEvent::Kind::Received: {
            // Counted before decoding, so a message that cannot be decoded appears both in
            // messagesReceived and in messagesDropped.
            ++counters.messagesReceived;
            counters.bytesReceived += event.bytes.size();
            Decoded decoded = decode(event.bytes);
            if (!decoded.message) return drop(decoded.error);
            handleMessage(*decoded.message);
            return;
        }
    }
}

// Picks the handle() overload by the type held in the message. A type without an overload still
// compiles and ends in the drop branch, so a new server message needs its own handle() declared in
// the class before it has any effect.
void Service::handleMessage(const Message& message) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (requires { handle(m); })
                handle(m);
            else
                drop(concat("a ", T::name, " message, which only clients send"));
        },
        message);
}

// Returns nothing, so that handlers can write "return drop(...)". Dropping leaves the connection
// open; a handler should call it before it has changed any state, so that a bad message has no
// half-done effect.
void Service::drop(std::string_view reason) {
    ++counters.messagesDropped;
    log.write(concat("Network message dropped: ", reason));
}

// The reason is taken by value on purpose: handle(const Refused&) passes `refusal` itself, which
// is cleared below before the callbacks read the reason. The connection may be null here, as after
// a redirect that gave none.
void Service::endConnection(std::string reason) {
    if (connection) connection->close();
    connection.reset();
    transportUp = false;
    outbox.clear();
    // What the old connection still had queued is of no use now.
    inbox.clear();
    // Must be read before clientState is reset. Leaving counts as having had a room, because the
    // LeftRoom answer can no longer arrive and the game is still owed its onLeftRoom.
    bool hadRoom = clientState == ClientState::InRoom || clientState == ClientState::Leaving;
    if (clientState == ClientState::InRoom) clearRoom();
    room = RoomState{};
    clientState = ClientState::Disconnected;
    creatingRoom = creationUnderWay = codeRequest = false;
    joinOrCreateSize.reset();
    ticket.reset();
    refusal.clear();
    struggling = false;
    // The callbacks come last, when every field is already reset, so a game that asks for the
    // state from inside one sees Disconnected and no room.
    if (hadRoom) notify([](RoomCallbacks& c) { c.onLeftRoom(); });
    notify([&](RoomCallbacks& c) { c.onDisconnected(reason); });
}

// The gate for room traffic. The value fromServer skips the membership check. With leftRoomId 7
// and current room 8, a message for room 7 is ignored without a log line or a count, while one for
// room 9 is dropped with both.
bool Service::fromCurrentRoom(std::uint32_t roomId, std::int32_t actor, std::string_view what) {
    if (clientState == ClientState::InRoom && roomId == room.id) {
        if (actor == fromServer || findPlayer(actor)) return true;
        drop(concat(what, " from actor ", actor, ", who is not in the room"));
        return false;
    }
    // Traffic of the room just left can still be on its way; that is no fault.
    if (roomId != 0 && roomId == leftRoomId) return false;
    drop(concat(what, " for room ", roomId, ", which this device is not in"));
    return false;
}

// Works in two passes: targets are gathered first and called afterwards, because a callback may
// create or destroy objects and so change the lists being walked. A component added during the
// calls is not told of this event.
void Service::notify(const std::function<void(RoomCallbacks&)>& call) {
    std::vector<Ref<Behaviour>> targets;
    for (const auto& object : activeScene.objects())
        for (const auto& c : object->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && dynamic_cast<RoomCallbacks*>(b))
                targets.emplace_back(b);
    for (auto& ref : targets) {
        // An earlier callback may have destroyed or disabled this target, so both are checked just
        // before its own call.
        Behaviour* b = ref.get();
        if (b && b->isActiveAndEnabled()) call(*dynamic_cast<RoomCallbacks*>(b));
    }
}

void Service::handle(const Welcome&) {
    // After a redirect the state is still Joining, so the Welcome of the new node is answered with
    // the ticket and the game gets no second onConnectedToMaster. The `sent` flag lets the ticket
    // go out once; a further Welcome falls through and is dropped.
    if (ticket && !ticket->sent && clientState == ClientState::Joining) {
        ticket->sent = true;
        queue(JoinByTicket{
            .ticket = ticket->ticket, .request = ticket->request, .maxPlayers = ticket->maxPlayers});
        return;
    }
    if (clientState != ClientState::Connecting) return drop("Welcome when not connecting");
    clientState = ClientState::ConnectedToMaster;
    notify([](RoomCallbacks& c) { c.onConnectedToMaster(); });
}

void Service::handle(const Refused& m) {
    refusal = concat("refused by the room server: ", m.reason);
    endConnection(refusal);
}

void Service::handle(const JoinRandomFailed& m) {
    // For a join-or-create request creatingRoom means that the failed join was already reported,
    // so a second report is dropped. A join by code has its own failure message.
    if (clientState != ClientState::Joining || (joinOrCreateSize && creatingRoom) || codeRequest)
        return drop("JoinRandomFailed when not joining");
    ticket.reset();
    if (joinOrCreateSize) {
        // The server goes on to create the room; the answer to that follows.
        creatingRoom = true;
        // The state stays Joining so that the Joined or CreateRoomFailed still to come is
        // accepted, and creatingRoom makes that Joined report onCreatedRoom first. Both flags are
        // set before the callback, which may itself call createRoom().
        creationUnderWay = true;
    } else {
        clientState = ClientState::ConnectedToMaster;
    }
    notify([&](RoomCallbacks& c) { c.onJoinRandomFailed(m.reason); });
}

void Service::handle(const CreateRoomFailed& m) {
    if (clientState != ClientState::Joining) return drop("CreateRoomFailed when not joining");
    ticket.reset();
    // State and flags are put back before the callback, so that the game can start another request
    // from inside it.
    clientState = ClientState::ConnectedToMaster;
    creatingRoom = creationUnderWay = codeRequest = false;
    joinOrCreateSize.reset();
    notify([&](RoomCallbacks& c) { c.onCreateRoomFailed(m.reason); });
}

void Service::handle(const JoinByCodeFailed& m) {
    // codeRequest is set for creating a code room as well as for joining one; creatingRoom tells
    // them apart, and a failed creation is reported by CreateRoomFailed instead.
    if (clientState != ClientState::Joining || !codeRequest || creatingRoom)
        return drop("JoinByCodeFailed when not joining by code");
    ticket.reset();
    clientState = ClientState::ConnectedToMaster;
    codeRequest = false;
    notify([&](RoomCallbacks& c) { c.onJoinByCodeFailed(m.reason); });
}

void Service::handle(const FriendCode& m) {
    if (!fromCurrentRoom(m.roomId, fromServer, "FriendCode")) return;
    // An empty code is valid and clears the stored one: the room's code has ended. The message has
    // to follow Joined, since the room check fails before that and Joined starts the room with an
    // empty code.
    if (!m.code.empty() && !RoomCode::isValid(m.code)) return drop("FriendCode with a malformed code");
    room.code = m.code;
}

// The seat is on another node: this connection ends and one to that node hands in the ticket.
// Whatever the old connection still brings is of no use now.
void Service::handle(const Redirect& m) {
    // A ticket stays set until the join is answered, so a second redirect during the same join is
    // dropped and a join cannot be passed on from node to node.
    if (clientState != ClientState::Joining || creatingRoom || ticket)
        return drop("Redirect when not joining a room");
    std::string error;
    std::optional<ServerAddress> address = ServerAddress::parse(m.address, &error);
    // The address and the ticket are both checked while the old connection is still open. If
    // either is bad, only the join fails and the device stays connected to the node it was on.
    if (!address) {
        drop(concat("Redirect to a bad address: ", error));
        return failJoin("the room server sent this device to a bad address");
    }
    if (!JoinTicket::isValid(m.ticket)) {
        drop("Redirect with a malformed join ticket");
        return failJoin("the room server sent a malformed join ticket");
    }
    // Keeps what the game asked for, to be repeated at the new node. joinRandomOrCreateRoom() with
    // size 4 becomes JoinOrCreate with maxPlayers 4; a plain random join becomes JoinRandom with
    // 0. The state is left at Joining, which the Welcome handler relies on.
    ticket = PendingTicket{.ticket = m.ticket,
                           .request = codeRequest        ? TicketRequest::JoinByCode
                                      : joinOrCreateSize ? TicketRequest::JoinOrCreate
                                                         : TicketRequest::JoinRandom,
                           .maxPlayers = std::uint8_t(joinOrCreateSize.value_or(0)),
                           .sent = false};
    connection->close();
    if (redirector)
        connection = redirector(*address);
    else if (connector)
        connection = connector();
    else
        connection = std::make_unique<EnetClientConnection>(*address, timeouts.lost);
    // The new link starts from nothing: its Connected event sets transportUp again and sends
    // Hello, Welcome then brings out the ticket. Messages queued for the old node must not reach
    // the new one.
    transportUp = false;
    struggling = false;
    outbox.clear();
    inbox.clear();
    // The old connection is closed by now, so there is none to fall back on, and the whole
    // connection ends rather than just the join.
    if (!connection)
        endConnection(concat("could not connect to ", address->toString(), ", where the join was sent"));
}

void Service::failJoin(std::string reason) {
    clientState = ClientState::ConnectedToMaster;
    // Read before the flags are cleared, as it decides which failure the game hears. A
    // join-or-create request also ends with onJoinRandomFailed here, and no creation follows it.
    bool byCode = codeRequest;
    creatingRoom = creationUnderWay = codeRequest = false;
    joinOrCreateSize.reset();
    ticket.reset();
    if (byCode) return notify([&](RoomCallbacks& c) { c.onJoinByCodeFailed(reason); });
    notify([&](RoomCallbacks& c) { c.onJoinRandomFailed(reason); });
}

// The players are checked into a local list, and the room is replaced only once all checks have
// passed. Later code may then rely on unique actor numbers within range, in ascending order, with
// the local player and the master client among them.
void Service::handle(const Joined& m) {
    if (clientState != ClientState::Joining) return drop("Joined when not joining");
    // An unsent ticket means the new node has not been asked for the seat yet, so this cannot be
    // its answer.
    if (ticket && !ticket->sent) return drop("Joined before the redirected join was asked for");
    std::vector<Player> list;
    bool hasLocal = false;
    bool hasMaster = false;
    for (const auto& p : m.players) {
        if (p.actor < 1 || p.actor > limits::actorNumber) return drop(concat("Joined with actor ", p.actor));
        for (const Player& q : list)
            if (q.actorNumber == p.actor) return drop(concat("Joined with actor ", p.actor, " twice"));
        hasLocal = hasLocal || p.actor == m.localActor;
        hasMaster = hasMaster || p.actor == m.masterActor;
        list.push_back({p.actor, p.nickName, p.actor == m.localActor, p.actor == m.masterActor});
    }
    if (!hasLocal || !hasMaster) return drop("Joined without the local player or the master client");
    if (m.maxPlayers < 1 || int(list.size()) > m.maxPlayers) return drop("Joined a room over its maximum");
    // players() promises ascending order, and the binary search in the PlayerEntered handler gives
    // a wrong place without it.
    std::sort(list.begin(), list.end(),
              [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; });
    room = RoomState{m.roomId, m.roomName, m.maxPlayers, m.localActor, m.masterActor, std::move(list), {}};
    ticket.reset();
    clientState = ClientState::InRoom;
    nextViewNumber = 1;
    sinceStream = 0;
    // Saved because the flags are cleared before the callbacks, which may look at the service or
    // make new requests.
    bool created = creatingRoom;
    creatingRoom = creationUnderWay = codeRequest = false;
    joinOrCreateSize.reset();
    if (created) notify([](RoomCallbacks& c) { c.onCreatedRoom(); });
    notify([](RoomCallbacks& c) { c.onJoinedRoom(); });
}

void Service::handle(const PlayerEntered& m) {
    if (!fromCurrentRoom(m.roomId, fromServer, "PlayerEntered")) return;
    // An actor already listed, the local player included, cannot enter again, and the room never
    // grows past its maximum.
    if (m.actor < 1 || m.actor > limits::actorNumber || findPlayer(m.actor) ||
        playerCount() >= room.maxPlayers)
        return drop(concat("PlayerEntered with actor ", m.actor));
    Player entered{m.actor, m.nickName, false, false};
    auto at =
        std::upper_bound(room.players.begin(), room.players.end(), entered,
                         [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; });
    room.players.insert(at, entered);
    notify([&](RoomCallbacks& c) { c.onPlayerEnteredRoom(entered); });
}

void Service::handle(const PlayerLeft& m) {
    if (!fromCurrentRoom(m.roomId, fromServer, "PlayerLeft")) return;
    const Player* leaver = findPlayer(m.actor);
    // The local player's own leaving is not reported this way; it ends through LeftRoom or the end
    // of the connection.
    if (!leaver || leaver->isLocal) return drop(concat("PlayerLeft for actor ", m.actor));
    // Checked before the leaver is erased. Master 0 is accepted as no master at all; any other
    // number must be a player who stays.
    if (m.masterActor == m.actor || (m.masterActor != 0 && !findPlayer(m.masterActor)))
        return drop(concat("PlayerLeft naming actor ", m.masterActor, " master"));
    // A copy, because the erase below makes `leaver` point at another player or past the end, and
    // the callback still needs the one who left.
    Player left = *leaver;
    std::erase_if(room.players, [&](const Player& p) { return p.actorNumber == m.actor; });
    bool masterChanged = m.masterActor != room.masterActor;
    room.masterActor = m.masterActor;
    // The list, the master and the flags are brought up to date before objects are destroyed and
    // callbacks run, so isMasterClient() already gives the new answer there.
    refreshMasterFlags();
    destroyObjectsOf(m.actor);
    notify([&](RoomCallbacks& c) { c.onPlayerLeftRoom(left); });
    if (masterChanged)
        if (const Player* master = findPlayer(room.masterActor)) {
            // Looked up again after onPlayerLeftRoom and then copied, since callbacks can change
            // the room. With master 0 no player is found and no switch is reported.
            Player copy = *master;
            notify([&](RoomCallbacks& c) { c.onMasterClientSwitched(copy); });
        }
}

void Service::refreshMasterFlags() {
    for (Player& p : room.players) p.isMasterClient = p.actorNumber == room.masterActor;
}

void Service::handle(const LeftRoom& m) {
    // leftRoomId is kept after this, so that late traffic of the left room goes on being ignored
    // quietly.
    if (clientState != ClientState::Leaving || m.roomId != leftRoomId)
        return drop("LeftRoom when not leaving");
    clientState = ClientState::ConnectedToMaster;
    notify([](RoomCallbacks& c) { c.onLeftRoom(); });
}

void Service::handle(const NickNameChanged& m) {
    if (!fromCurrentRoom(m.roomId, m.actor, "NickNameChanged")) return;
    for (Player& p : room.players)
        if (p.actorNumber == m.actor && !p.isLocal) p.nickName = m.nickName;
}

void Service::handle(const Instantiate& m) {
    if (!fromCurrentRoom(m.roomId, m.actor, "Instantiate")) return;
    // The view id must lie in the sender's own block, so one player cannot take an id that belongs
    // to another. This device's own objects are not made from messages.
    if (m.actor == room.localActor || !isValidViewId(m.viewId) || viewOwnerBlock(m.viewId) != m.actor)
        return drop(concat("Instantiate of view ", m.viewId, " by actor ", m.actor));
    if (findView(m.viewId)) return drop(concat("Instantiate of view ", m.viewId, ", which exists"));
    if (m.group != 0) return drop(concat("Instantiate in group ", int(m.group)));
    if (isMasterClient() && !masterAllows(m))
        return refuseInstantiation(m, "was refused by the master client");
    Ref<GameObject> made = spawn(m.templateName, m.position, m.rotation, m.viewId, m.actor);
    // An object the master client cannot build would exist on the other devices only.
    if (!made && isMasterClient()) refuseInstantiation(m, "could not be built on the master client");
}

bool Service::masterAllows(const Instantiate& m) {
    InstantiationRequest request{m.actor, m.viewId, m.templateName, m.position, m.rotation};
    bool allowed = true;
    // One refusal is enough, and the components after it are no longer asked: with answers yes,
    // no, yes the third is never called. Without any room callbacks the object is allowed.
    notify([&](RoomCallbacks& c) { allowed = allowed && c.allowInstantiation(request); });
    return allowed;
}

void Service::refuseInstantiation(const Instantiate& m, std::string_view why) {
    log.write(concat("Network instantiation of \"", m.templateName, "\" (view ", m.viewId, ") by actor ",
                     m.actor, " ", why, "; it is destroyed on every device"));
    // Nothing has to be removed here, as both callers come without a local copy: the request was
    // refused before spawn(), or spawn() made nothing.
    queue(Destroy{.roomId = room.id, .actor = 0, .viewId = m.viewId});
}

void Service::handle(const Destroy& m) {
    if (!fromCurrentRoom(m.roomId, m.actor, "Destroy")) return;
    NetworkView* view = findView(m.viewId);
    // Gone already, for instance with the scene it was in.
    if (!view) return;
    // A view that belongs to the scene has no owner for this purpose, so only the master client
    // may destroy it.
    bool owner = view->identity.instantiated ? view->identity.owner == m.actor : false;
    if (!owner && m.actor != room.masterActor)
        return drop(concat("Destroy of view ", m.viewId, " by actor ", m.actor, ", who does not own it"));
    if (view->isMine())
        log.write(concat("Network object \"", view->gameObject().name(), "\" (view ", m.viewId,
                         ") was destroyed by actor ", m.actor));
    unregister(*view);
    // Discards an update still held for this id and remembers the id for a while, so that stream
    // updates already under way raise no log line.
    noteGone(m.viewId);
    activeScene.destroy(view->gameObject());
}

void Service::handle(const InstantiateRefused& m) {
    if (!fromCurrentRoom(m.roomId, fromServer, "InstantiateRefused")) return;
    NetworkView* view = findView(m.viewId);
    // Gone already, for instance with the scene it was in.
    if (!view) return;
    if (!view->identity.instantiated || view->identity.owner != room.localActor)
        return drop(concat("InstantiateRefused for view ", m.viewId, ", which this device did not make"));
    log.write(concat("Network object \"", view->gameObject().name(), "\" (view ", m.viewId,
                     ") was refused by the room server: ", m.reason, "; it is destroyed here too"));
    unregister(*view);
    activeScene.destroy(view->gameObject());
}

void Service::handle(const Rpc& m) {
    if (!fromCurrentRoom(m.roomId, m.actor, "remote call")) return;
    // The master client can change while a call is on its way, so the device that was meant may no
    // longer be the one.
    if (m.target == RpcTarget::MasterClient && !isMasterClient())
        return drop(concat("remote call ", m.operation, " for the master client, which this device is not"));
    NetworkView* view = findView(m.viewId);
    if (!view)
        return drop(concat("remote call ", m.operation, " for view ", m.viewId, ", which is not here"));
    std::vector<Ref<Component>> handlers;
    // Caller and arguments are checked for all handlers before the first one runs, so a bad call
    // has no effect on any component.
    std::string problem = remoteHandlers(*view, m.operation, m.actor, m.args, handlers);
    if (!problem.empty()) return drop(concat("remote call ", problem));
    runRpc(handlers, m.operation, m.args);
}

void Service::handle(const LoadScene& m) {
    if (!fromCurrentRoom(m.roomId, m.actor, "LoadScene")) return;
    if (m.actor != room.masterActor)
        return drop(concat("LoadScene from actor ", m.actor, ", not the master"));
    if (!syncScenes) return;
    // The shared scene name is checked, not this device's variant, which loadLocally() chooses
    // afterwards.
    if (!content.hasScene(m.scene)) return drop(concat("LoadScene of \"", m.scene, "\": no such scene"));
    loadLocally(m.scene);
    waitingForSceneLoad = true;
}

void Service::handle(const Stream& m) {
    // Streams of the room being joined can outrun the reliable Joined; the next ones will do.
    if (clientState == ClientState::Joining) return;
    if (!fromCurrentRoom(m.roomId, m.actor, "Stream")) return;
    int unknown = 0;
    std::int32_t firstUnknown = 0;
    for (const ViewUpdate& update : m.updates) {
        if (NetworkView* view = findView(update.viewId)) {
            readStream(*view, m.actor, update.viewId, update.values);
            continue;
        }
        // Tested before holding: a late update for a destroyed view would otherwise wait for a
        // creation that never comes and then be logged as expired.
        if (goneViews.contains(update.viewId)) continue;
        // The sender's own object: its creation is on the reliable channel and may come later.
        if (isValidViewId(update.viewId) && viewOwnerBlock(update.viewId) == m.actor &&
            (heldStreams.size() < streamHoldViews || heldStreams.contains(update.viewId))) {
            // Replaces both the values and the time, so the wait is measured from the newest
            // update and not from the first.
            heldStreams[update.viewId] = {m.actor, update.values, clock.realtimeSinceStartup()};
            continue;
        }
        // Unknown views are gathered into one log line and one count per message: ids 1005 and
        // 1007 give 2 unknown views, first 1005.
        if (unknown++ == 0) firstUnknown = update.viewId;
    }
    if (unknown > 0)
        drop(concat("stream updates for ", unknown, " unknown views (first ", firstUnknown, ")"));
}

void Service::readStream(NetworkView& view, std::int32_t actor, std::int32_t viewId,
                         std::span<const Value> values) {
    if (view.ownerActor() != actor)
        return drop(concat("stream of view ", viewId, " from actor ", actor, ", who does not own it"));
    std::vector<Ref<Component>> observers;
    for (const auto& c : view.gameObject().components())
        if (dynamic_cast<StreamObserver*>(c.get())) observers.emplace_back(c.get());
    // All observers share one reader and take their values in component order. Of three values, a
    // first observer that reads two gets the first two and the next one gets the third, so the
    // component order must agree with the order of writing.
    StreamReader reader(values);
    for (auto& ref : observers)
        if (Component* c = ref.get()) dynamic_cast<StreamObserver*>(c)->readStream(reader);
    ++counters.streamUpdatesRead;
    // Checked after all observers have read: values they applied before the error stay applied,
    // and the update is counted as read as well.
    if (!reader.ok()) drop(concat("stream of view ", viewId, ": ", reader.error()));
}

void Service::releaseHeldStreams() {
    double now = clock.realtimeSinceStartup();
    std::erase_if(goneViews, [&](const auto& entry) { return now - entry.second > streamHoldSeconds; });
    if (heldStreams.empty() || !inRoom()) return;
    int expired = 0;
    std::int32_t firstExpired = 0;
    // The map is emptied first and refilled with what must go on waiting, because readStream()
    // runs component code that may touch heldStreams while this loop is under way.
    auto held = std::exchange(heldStreams, {});
    for (auto& [id, update] : held) {
        if (NetworkView* view = findView(id)) {
            readStream(*view, update.actor, id, update.values);
        } else if (now - update.since > streamHoldSeconds || !findPlayer(update.actor)) {
            // Given up because of its age or because its sender left. An update held at 10.0 s
            // still waits at 11.9 s and is dropped at 12.1 s.
            if (expired++ == 0) firstExpired = id;
        } else {
            heldStreams.emplace(id, std::move(update));
        }
    }
    if (expired > 0)
        drop(concat("stream updates for ", expired, " views that did not appear within ", streamHoldSeconds,
                    " s (first ", firstExpired, ")"));
}

void Service::noteGone(std::int32_t viewId) {
    heldStreams.erase(viewId);
    goneViews[viewId] = clock.realtimeSinceStartup();
}

}  // namespace platform::net
