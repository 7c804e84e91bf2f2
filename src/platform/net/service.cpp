/*
 * Runs a device's side of the room protocol: connecting, joining or making a room, and keeping the
 * room's networked objects in step. Requests check the client state, move it on and put encoded
 * messages in an outbox; send() writes state streams and flushes that outbox at set rates.
 * receive() gathers events into an inbox and handles them, holding them back while a scene loads.
 * The views map ties network ids to live NetworkViews, and spawning, destroying, remote calls and
 * streams all go through it. Failures found on the device are logged, and callbacks it owes the
 * game wait for the next receive().
 */
#include "platform/net/service.h"

#include <algorithm>
#include <utility>

#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/net/embedded_server.h"
#include "platform/net/enet_client_connection.h"
#include "platform/net/network_view.h"
#include "platform/net/room_callbacks.h"
#include "platform/net/room_code.h"
#include "platform/net/server_address.h"
#include "platform/net/stream_observer.h"
#include "platform/net/stream_reader.h"
#include "platform/net/stream_writer.h"
#include "platform/net/wire_reader.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

namespace platform::net {

namespace {

// Allows for rounding when frame times are added up: three steps of 1/60 s can come out a hair
// under 1/20 s, and without the slack the send would slip by a whole frame.
constexpr double rateSlack = 1e-6;

// Expects valid UTF-8. The byte at the cut is the first one dropped, so if it continues a
// character, that character is dropped whole: "aé" is three bytes, and a limit of 2 lands on the
// second byte of "é", moves back to 1 and leaves "a".
std::string cutToBytes(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    // Back off continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

Service::Service(Scene& scene, SceneManager& scenes, Content& content, TypeRegistry& types, Time& clock,
                 Log& log, std::string serverAddress)
    : activeScene(scene),
      scenes(scenes),
      content(content),
      types(types),
      clock(clock),
      log(log),
      serverAddress(std::move(serverAddress)) {}

Service::~Service() {
    if (connection) {
        // Messages still waiting in the outbox, such as a LeaveRoom queued a moment ago, are
        // handed over before the connection closes.
        flush();
        connection->close();
    }
}

void Service::setConnector(Connector c) { connector = std::move(c); }

void Service::setRedirector(Redirector r) { redirector = std::move(r); }

bool Service::connected() const {
    return clientState != ClientState::Disconnected && clientState != ClientState::Connecting;
}

bool Service::connect() { return connect(gameVersionText); }

// True means that an attempt has begun, not that the server was reached; events that receive()
// takes from the connection tell the rest. A connector set beforehand decides the connection
// alone; otherwise the configured address is used, and with none configured, a server on this
// device.
bool Service::connect(std::string gameVersion) {
    if (connection) {
        log.write("Connect ignored: already connected or connecting");
        return false;
    }
    gameVersionText = std::move(gameVersion);
    if (gameVersionText.size() > limits::gameVersionBytes || !isValidUtf8(gameVersionText)) {
        log.write(concat("Connect refused: the game version must be at most ", limits::gameVersionBytes,
                         " bytes of UTF-8"));
        return false;
    }
    if (connector) {
        connection = connector();
    } else {
        ServerAddress address{"127.0.0.1", defaultPort};
        const std::string& configured = serverAddress;
        if (!configured.empty()) {
            std::string error;
            auto parsed = ServerAddress::parse(configured, &error);
            if (!parsed) {
                log.write(concat("Connect refused: ", error));
                // Queued rather than called, so that the game's callback does not run inside its
                // own call to connect(); the next receive() delivers it.
                notices.emplace_back(
                    [this, error] { notify([&](RoomCallbacks& c) { c.onDisconnected(error); }); });
                return false;
            }
            address = *parsed;
        } else if (!embedded) {
            std::string error;
            // A server that does not start is no failure here: the connection goes to the same
            // local port, where another one may be running. One that did start is kept through
            // disconnect(), so a later connect() does not start a second.
            embedded = EmbeddedServer::start(defaultPort, gameVersionText, error);
            if (!embedded)
                log.write(concat("Room server: using the one already on 127.0.0.1:", int(defaultPort)));
        }
        connection = std::make_unique<EnetClientConnection>(address, timeouts.lost);
    }
    if (!connection) {
        log.write("Connect refused: no connection could be made");
        return false;
    }
    clientState = ClientState::Connecting;
    transportUp = false;
    struggling = false;
    refusal.clear();
    sinceSend = sinceStream = 0;
    return true;
}

void Service::disconnect() {
    if (!connection) return;
    flush();
    connection->close();
    connection.reset();
    transportUp = false;
    // Events of the closed connection that were not handled yet must not be taken for those of the
    // next one.
    inbox.clear();
    // Worked out before the state is reset. A client in Leaving has cleared its room but has not
    // been told onLeftRoom by leaveRoom(), so it is still owed that callback.
    bool hadRoom = clientState == ClientState::InRoom || clientState == ClientState::Leaving;
    if (clientState == ClientState::InRoom) clearRoom();
    room = RoomState{};
    clientState = ClientState::Disconnected;
    creatingRoom = creationUnderWay = codeRequest = false;
    joinOrCreateSize.reset();
    ticket.reset();
    // Queued ahead of onDisconnected, so the game hears of leaving the room first. Both arrive in
    // the next receive(), which runs notices even without a connection.
    if (hadRoom) notices.emplace_back([this] { notify([](RoomCallbacks& c) { c.onLeftRoom(); }); });
    notices.emplace_back(
        [this] { notify([](RoomCallbacks& c) { c.onDisconnected("disconnected by this device"); }); });
}

bool Service::joinRandomRoom() {
    if (clientState != ClientState::ConnectedToMaster) {
        log.write("Join random room ignored: not connected, or already in or joining a room");
        return false;
    }
    clientState = ClientState::Joining;
    creatingRoom = codeRequest = false;
    joinOrCreateSize.reset();
    queue(JoinRandom{});
    return true;
}

bool Service::createRoom(RoomOptions options) {
    // The server is already making a room for an earlier joinRandomOrCreateRoom, so the game's own
    // call is accepted without a second request. Clearing the flag makes a repeated call fall
    // through to the refusal below. The flag must go with a set joinOrCreateSize, which is read
    // here unchecked.
    if (clientState == ClientState::Joining && creationUnderWay) {
        creationUnderWay = false;
        if (options.maxPlayers != *joinOrCreateSize)
            log.write(concat("Create room: the room being made holds ", *joinOrCreateSize,
                             " players, as asked when joining, not ", options.maxPlayers));
        return true;
    }
    if (clientState != ClientState::ConnectedToMaster) {
        log.write("Create room ignored: not connected, or already in or joining a room");
        return false;
    }
    // The range is checked before the cast to one byte below, which would otherwise wrap a larger
    // number into a small one. 0 is allowed, and the server takes it as its largest room.
    if (options.maxPlayers < 0 || options.maxPlayers > limits::playersPerRoom) {
        log.write(concat("Create room refused: at most ", limits::playersPerRoom, " players, not ",
                         options.maxPlayers));
        return false;
    }
    clientState = ClientState::Joining;
    creatingRoom = true;
    codeRequest = false;
    joinOrCreateSize.reset();
    queue(CreateRoom{.maxPlayers = std::uint8_t(options.maxPlayers)});
    return true;
}

bool Service::joinRandomOrCreateRoom(RoomOptions options) {
    if (clientState != ClientState::ConnectedToMaster) {
        log.write("Join or create room ignored: not connected, or already in or joining a room");
        return false;
    }
    if (options.maxPlayers < 0 || options.maxPlayers > limits::playersPerRoom) {
        log.write(concat("Join or create room refused: at most ", limits::playersPerRoom, " players, not ",
                         options.maxPlayers));
        return false;
    }
    clientState = ClientState::Joining;
    creatingRoom = creationUnderWay = codeRequest = false;
    // Remembered so that a createRoom call made while the server creates the room can be compared
    // with the size already asked for.
    joinOrCreateSize = options.maxPlayers;
    queue(JoinOrCreateRoom{.maxPlayers = std::uint8_t(options.maxPlayers)});
    return true;
}

bool Service::createCodeRoom(RoomOptions options) {
    if (clientState != ClientState::ConnectedToMaster) {
        log.write("Create room for a code ignored: not connected, or already in or joining a room");
        return false;
    }
    // A room of 1 would leave no seat for the friend the code is meant for. 0 still passes and
    // means the largest room.
    if (options.maxPlayers == 1 || options.maxPlayers < 0 || options.maxPlayers > limits::playersPerRoom) {
        log.write(concat("Create room for a code refused: 2 to ", limits::playersPerRoom, " players, not ",
                         options.maxPlayers));
        return false;
    }
    clientState = ClientState::Joining;
    creatingRoom = codeRequest = true;
    creationUnderWay = false;
    joinOrCreateSize.reset();
    queue(CreateCodeRoom{.maxPlayers = std::uint8_t(options.maxPlayers)});
    return true;
}

bool Service::joinRoomByCode(std::string_view typed) {
    if (clientState != ClientState::ConnectedToMaster) {
        log.write("Join by code ignored: not connected, or already in or joining a room");
        return false;
    }
    // Normalised before the state changes, so a mistyped code costs no request and the client can
    // try again at once.
    std::optional<std::string> code = RoomCode::normalise(typed);
    if (!code) {
        log.write("Join by code refused: a room code is six letters and digits");
        return false;
    }
    clientState = ClientState::Joining;
    creatingRoom = creationUnderWay = false;
    codeRequest = true;
    joinOrCreateSize.reset();
    queue(JoinByCode{.code = *code});
    return true;
}

bool Service::leaveRoom() {
    if (clientState != ClientState::InRoom) {
        log.write("Leave room ignored: not in a room");
        return false;
    }
    // Queued before clearRoom(), which resets the room and with it the id this message needs. The
    // id is also kept in leftRoomId.
    queue(LeaveRoom{.roomId = room.id});
    leftRoomId = room.id;
    clearRoom();
    clientState = ClientState::Leaving;
    return true;
}

const Player* Service::findPlayer(std::int32_t actor) const {
    if (!inRoom()) return nullptr;
    for (const Player& p : room.players)
        if (p.actorNumber == actor) return &p;
    return nullptr;
}

// Goes round the table in actor order and relies on room.players being sorted that way. With 1, 3
// and 5 in the room, the next after 3 is 5, and after 5 it wraps to 1. A player alone gets null.
const Player* Service::nextPlayer() const {
    if (!inRoom()) return nullptr;
    const Player* lowest = nullptr;
    for (const Player& p : room.players) {
        if (p.isLocal) continue;
        if (p.actorNumber > room.localActor) return &p;
        if (!lowest) lowest = &p;
    }
    return lowest;
}

void Service::setNickName(std::string name) {
    // Checked before the length, since cutToBytes finds the edges of characters only in valid
    // UTF-8.
    if (!isValidUtf8(name)) {
        log.write("Nickname refused: not UTF-8 text");
        return;
    }
    if (name.size() > limits::nickNameBytes) {
        name = cutToBytes(std::move(name), limits::nickNameBytes);
        log.write(concat("Nickname cut to ", limits::nickNameBytes, " bytes: \"", name, "\""));
    }
    nick = name;
    for (Player& p : room.players)
        if (p.isLocal) p.nickName = nick;
    // Before the transport is up, Hello carries the name.
    if (transportUp) queue(SetNickName{.nickName = nick});
}

void Service::setSceneVariant(std::string scene, std::string variant) {
    if (variant.empty() || variant == scene)
        sceneVariants.erase(scene);
    else
        sceneVariants[std::move(scene)] = std::move(variant);
}

// Without a variant the result is the argument itself, so the caller must keep its string alive as
// long as it uses the reference.
const std::string& Service::localScene(const std::string& scene) const {
    auto it = sceneVariants.find(scene);
    return it == sceneVariants.end() ? scene : it->second;
}

void Service::loadLocally(const std::string& scene) {
    const std::string& local = localScene(scene);
    if (local != scene && !content.hasScene(local)) {
        log.write(concat("Scene \"", local, "\" not found: \"", scene, "\" loaded instead"));
        scenes.loadScene(scene);
        return;
    }
    scenes.loadScene(local);
}

void Service::loadScene(std::string_view name) {
    loadLocally(std::string(name));
    // Nothing more is handed to the game until the scene is in, so that what arrives meanwhile
    // lands in the new scene.
    waitingForSceneLoad = true;
    if (!syncScenes || !isMasterClient()) return;
    // The shared name is sent, not the local variant, so that each device can apply its own
    // variant. Only a master client with scene syncing on gets here.
    queue(LoadScene{.roomId = room.id, .actor = 0, .scene = std::string(name)});
}

void Service::setLinkTimeouts(LinkTimeouts t) {
    // Written as the negation of what is allowed, so that a NaN, which fails every comparison, is
    // refused too.
    if (!(t.struggling >= 0.1 && t.struggling < t.lost && t.lost <= 60)) {
        log.write(concat("Link timeouts ", t.struggling, " s and ", t.lost,
                         " s refused: 0.1 <= struggling < lost <= 60 seconds"));
        return;
    }
    timeouts = t;
}

void Service::watchLink() {
    if (!connection || !transportUp) return;
    double quiet = connection->silence();
    // Tested before the struggling limit, so a link that has gone quiet for too long ends without
    // another struggling notice.
    if (quiet >= timeouts.lost) {
        endConnection(
            concat("the connection to the room server was lost: nothing heard for ", timeouts.lost, " s"));
        return;
    }
    bool now = quiet >= timeouts.struggling;
    // Callbacks follow changes, not frames. With a limit of 2 s, silence of 2.5 s reports
    // struggling once, and the first reading back under 2 s reports the recovery once.
    if (now == struggling) return;
    struggling = now;
    log.write(now ? concat("Room server link struggling: nothing heard for ", timeouts.struggling, " s")
                  : std::string("Room server link heard again"));
    notify([now](RoomCallbacks& c) { c.onLinkStruggling(now); });
}

void Service::setSendRate(int perSecond) {
    // At least 1, because send() divides by the rate. The stream rate may be 0, which send() takes
    // as streams switched off.
    if (perSecond < 1 || perSecond > 120) {
        log.write(concat("Send rate ", perSecond, " refused: 1 to 120 per second"));
        return;
    }
    sendsPerSecond = perSecond;
}

void Service::setStreamRate(int perSecond) {
    if (perSecond < 0 || perSecond > 120) {
        log.write(concat("Stream rate ", perSecond, " refused: 0 to 120 per second"));
        return;
    }
    streamsPerSecond = perSecond;
}

// An id whose reference no longer leads to a view gives null just as an unknown id does, so
// callers may treat such an id as free.
NetworkView* Service::findView(int id) const {
    auto it = views.find(id);
    return it == views.end() ? nullptr : it->second.get();
}

void Service::resolve(NetworkView& view) {
    if (view.resolved) return;
    // A network instantiation is under way: its root's view takes the id handed out for it.
    if (pending && !pending->claimed && !view.gameObject().transform().parent()) {
        // Claimed at once, so that a second view on the same root cannot take the same id. Views
        // on child objects have a parent and do not get this far.
        pending->claimed = true;
        view.identity = {pending->id, pending->owner, true};
        view.resolved = true;
        views[pending->id] = &view;
        return;
    }
    // Only after awake are a scene view's fields known to be set.
    if (!view.awoken()) return;
    // Set before the checks below, so that a view refused for its id is not looked at and logged
    // again.
    view.resolved = true;
    if (view.viewId == 0) return;
    // Scene ids stay below viewsPerActor, while instantiated ids start above the actor number
    // times viewsPerActor. With actor numbers from 1, the two ranges cannot meet.
    if (view.viewId < 0 || view.viewId >= viewsPerActor) {
        log.write(concat("NetworkView on \"", view.gameObject().name(), "\": viewId ", view.viewId,
                         " is outside 1 to ", viewsPerActor - 1, "; it stays off the network"));
        return;
    }
    if (NetworkView* other = findView(view.viewId); other && other != &view) {
        log.write(concat("NetworkView on \"", view.gameObject().name(), "\": viewId ", view.viewId,
                         " is already used by \"", other->gameObject().name(),
                         "\"; it stays off the network"));
        return;
    }
    view.identity = {view.viewId, 0, false};
    views[view.viewId] = &view;
}

// Tells the room when an object this device instantiated goes away by some other road than
// destroy(). Those that went through destroy() or destroyObjectsOf() are unregistered already, so
// unregister returns false and no second Destroy is queued.
void Service::forget(NetworkView& view) {
    if (unregister(view) && view.identity.instantiated && inRoom() && view.identity.owner == room.localActor)
        queue(Destroy{.roomId = room.id, .actor = 0, .viewId = view.identity.id});
}

bool Service::unregister(NetworkView& view) {
    auto it = views.find(view.identity.id);
    // The entry must point to this very view. One that was refused for a duplicate id must not
    // remove the view that holds it.
    if (it == views.end() || it->second.get() != &view) return false;
    views.erase(it);
    return true;
}

Ref<GameObject> Service::spawn(const std::string& templateName, Vector3 position, Quaternion rotation,
                               std::int32_t id, std::int32_t owner) {
    TemplateRef tmpl;
    try {
        if (!content.hasTemplate(templateName)) {
            log.write(concat("Instantiate of \"", templateName, "\" dropped: no such template"));
            return {};
        }
        tmpl = content.findTemplate(templateName);
    } catch (const ContentError& e) {
        log.write(concat("Instantiate of \"", templateName, "\" dropped: ", e.what()));
        return {};
    }
    if (!tmpl) return {};
    // Left for resolve() to find while the scene instantiates the template: the root's view takes
    // its id from here. Each way out below resets it, or the next unrelated root view would claim
    // the id.
    pending = PendingInstantiation{id, owner, false};
    GameObject* object = nullptr;
    try {
        object = &activeScene.instantiate(tmpl, position, rotation.normalized());
    } catch (const ContentError& e) {
        pending.reset();
        log.write(concat("Instantiate of \"", templateName, "\" dropped: ", e.what()));
        return {};
    }
    Ref<GameObject> result = object;
    if (!result) {
        // Its own awake destroyed it.
        pending.reset();
        return {};
    }
    if (!pending->claimed) {
        // The root carries no view, or is inactive so that its view has not awoken.
        NetworkView* view = object->getComponent<NetworkView>();
        if (!view) view = &object->addComponent<NetworkView>();
        // Checked again because adding the component may itself have led to resolve() and claimed
        // the id.
        if (!pending->claimed) {
            view->identity = {id, owner, true};
            view->resolved = true;
            views[id] = view;
        }
    }
    pending.reset();
    return result;
}

Ref<GameObject> Service::instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                                     int group) {
    std::string name(templateName);
    if (!inRoom()) {
        log.write(concat("Instantiate of \"", name, "\" refused: not in a room"));
        return {};
    }
    if (group != 0) {
        log.write(concat("Instantiate of \"", name, "\" refused: only group 0 is carried"));
        return {};
    }
    // Each actor numbers its objects in a range of its own, so devices can hand out ids without
    // asking one another.
    std::int32_t base = room.localActor * viewsPerActor;
    std::int32_t id = 0;
    // Tries each number from 1 to viewsPerActor - 1 at most once. The last number wraps to 1, not
    // 0, and the search goes on from where the last one stopped, so an id just freed is not the
    // first to be used again.
    for (int tries = 0; tries < viewsPerActor - 1 && id == 0; ++tries) {
        std::int32_t candidate = base + nextViewNumber;
        nextViewNumber = nextViewNumber % (viewsPerActor - 1) + 1;
        if (!findView(candidate)) id = candidate;
    }
    if (id == 0) {
        log.write(concat("Instantiate of \"", name, "\" refused: no free view id"));
        return {};
    }
    Instantiate message{.roomId = room.id,
                        .actor = 0,
                        .viewId = id,
                        .templateName = name,
                        .position = position,
                        .rotation = rotation,
                        .group = 0};
    // Encoded before anything is spawned: a message that cannot be sent would otherwise leave an
    // object that exists on this device alone.
    Encoded e = encode(message);
    if (!e.error.empty()) {
        log.write(concat("Instantiate of \"", name, "\" refused: ", e.error));
        return {};
    }
    Ref<GameObject> object = spawn(name, position, rotation, id, room.localActor);
    // An object that could not be made, or that destroyed itself in its own awake, is not
    // announced to the room.
    if (!object) return {};
    outbox.emplace_back(std::move(e.bytes), Channel::Reliable);
    return object;
}

bool Service::destroy(NetworkView& view) {
    std::int32_t id = view.id();
    if (id == 0) {
        log.write(concat("Network destroy of \"", view.gameObject().name(), "\" refused: no network id"));
        return false;
    }
    // The master client may also destroy what other players own.
    if (!view.isMine() && !isMasterClient()) {
        log.write(concat("Network destroy of \"", view.gameObject().name(), "\" refused: not its owner"));
        return false;
    }
    if (inRoom()) queue(Destroy{.roomId = room.id, .actor = 0, .viewId = id});
    // Off the network at once, so that no stream update names it after this.
    noteGone(id);
    // Taken off the map before the object is destroyed, so that forget() finds nothing and does
    // not queue a second Destroy.
    unregister(view);
    activeScene.destroy(view.gameObject());
    return true;
}

bool Service::destroy(GameObject& object) {
    NetworkView* view = object.getComponent<NetworkView>();
    if (!view) {
        log.write(concat("Network destroy of \"", object.name(), "\" refused: it has no NetworkView"));
        return false;
    }
    return destroy(*view);
}

void Service::clearRoom() {
    // Runs first: it calls noteGone for each object, so goneViews is emptied after it. Views that
    // belong to the scene itself are left registered.
    destroyObjectsOf(0);
    heldStreams.clear();
    goneViews.clear();
    room = RoomState{};
}

// Actor 0: every instantiated object.
void Service::destroyObjectsOf(std::int32_t actor) {
    // Gathered first, since unregister() erases from the map being walked. The references are read
    // again below, because destroying one object may take another with it.
    std::vector<Ref<NetworkView>> doomed;
    for (auto& [id, ref] : views) {
        NetworkView* view = ref.get();
        if (view && view->identity.instantiated && (actor == 0 || view->identity.owner == actor))
            doomed.push_back(ref);
    }
    for (auto& ref : doomed)
        if (NetworkView* view = ref.get()) {
            noteGone(view->id());
            unregister(*view);
            activeScene.destroy(view->gameObject());
        }
}

void Service::rpc(NetworkView& view, std::string_view operation, RpcTarget target, std::vector<Value> args) {
    std::int32_t id = view.id();
    if (!inRoom()) {
        log.write(concat("Remote call ", operation, " not sent: not in a room"));
        return;
    }
    if (id == 0) {
        log.write(concat("Remote call ", operation, " not sent: \"", view.gameObject().name(),
                         "\" has no network id"));
        return;
    }
    // Checked here as the receivers will check it, so that a call refused there is not sent.
    std::vector<Ref<Component>> handlers;
    std::string problem = remoteHandlers(view, operation, room.localActor, args, handlers);
    if (!problem.empty()) {
        log.write(concat("Remote call ", problem, "; not sent"));
        return;
    }
    bool master = isMasterClient();
    // For All the call runs here and is sent. For MasterClient it does one or the other: on the
    // master it runs here and nothing is sent, elsewhere it is sent and not run. Other targets are
    // sent without running here.
    bool here = target == RpcTarget::All || (target == RpcTarget::MasterClient && master);
    bool there = target != RpcTarget::MasterClient || !master;
    Rpc message{.roomId = room.id,
                .actor = 0,
                .target = target,
                .viewId = id,
                .operation = std::string(operation),
                .args = std::move(args)};
    Encoded e = encode(message);
    if (!e.error.empty()) {
        log.write(concat("Remote call ", operation, " not sent: ", e.error));
        return;
    }
    // Queued before running here, so that whatever the handler sends follows this call.
    if (there) outbox.emplace_back(std::move(e.bytes), Channel::Reliable);
    // Uses the message's copies, because args was moved into it above.
    if (here) runRpc(handlers, message.operation, message.args);
}

// Gives an empty string with the handlers filled in, or the reason the call is refused. One
// component that refuses stops the call for the whole object, and handlers may then hold those
// found before it, so the string must be checked first.
std::string Service::remoteHandlers(NetworkView& view, std::string_view operation, std::int32_t sender,
                                    std::span<const Value> args, std::vector<Ref<Component>>& handlers) {
    handlers.clear();
    std::string undeclared;
    for (const auto& c : view.gameObject().components()) {
        const OperationInfo* op = types.findOperation(*c, operation);
        if (!op) continue;
        std::string name = concat(c->typeInfo()->name, ".", operation);
        // Not refused yet: another component on the object may declare the same operation remote.
        // The name is kept for the message in case none does.
        if (!op->remote) {
            undeclared = name;
            continue;
        }
        const RemoteCallRule& rule = *op->remote;
        bool allowed = rule.from == RemoteCaller::AnyPeer ||
                       (rule.from == RemoteCaller::Owner && sender == view.ownerActor()) ||
                       (rule.from == RemoteCaller::MasterClient && sender == room.masterActor);
        if (!allowed)
            return concat(name, " from actor ", sender, ": only ",
                          rule.from == RemoteCaller::Owner ? "the owner" : "the master client",
                          " may call it");
        if (args.size() != rule.arguments.size())
            return concat(name, " expects ", int(rule.arguments.size()), " argument",
                          rule.arguments.size() == 1 ? "" : "s", ", got ", int(args.size()));
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string wrong = rule.arguments[i].check(args[i]);
            if (!wrong.empty()) return concat(name, " argument ", int(i + 1), ": ", wrong);
        }
        handlers.emplace_back(c.get());
    }
    if (!handlers.empty()) return {};
    if (!undeclared.empty()) return concat(undeclared, " is not declared callable remotely");
    return concat(operation, ": \"", view.gameObject().name(), "\" has no such operation");
}

void Service::runRpc(std::vector<Ref<Component>>& handlers, std::string_view operation,
                     std::span<const Value> args) {
    // Each reference is read just before its call, since an earlier handler may have destroyed a
    // later component.
    for (auto& ref : handlers)
        if (Component* c = ref.get()) types.call(*c, operation, args, log);
}

void Service::receive() {
    if (embedded)
        for (const auto& line : embedded->takeLog()) log.write(concat("Room server: ", line));
    // Answers to this device's own requests that needed no server.
    auto due = std::exchange(notices, {});
    // Runs on a list already taken out of notices, so a callback that calls disconnect() or
    // connect() adds its own notices for the next receive() and does not alter the list being
    // walked.
    for (auto& notice : due) notice();
    if (connection) {
        polled.clear();
        connection->poll(polled);
        // Polling goes on while a scene loads, so the connection stays served and watched; the
        // events simply wait in the inbox.
        for (auto& e : polled) inbox.push_back(std::move(e));
        watchLink();
    }
    if (waitingForSceneLoad) {
        if (scenes.loadPending()) return;
        waitingForSceneLoad = false;
    }
    // Streams held from earlier come before the new events in the inbox.
    releaseHeldStreams();
    while (!inbox.empty() && !waitingForSceneLoad) {
        ConnectionEvent event = std::move(inbox.front());
        // Taken out before it is handled, because the handling may lead to disconnect(), which
        // clears the inbox. The loop also looks at waitingForSceneLoad each time, so an event that
        // starts a scene load holds back those after it.
        inbox.pop_front();
        handleEvent(event);
    }
}

void Service::send() {
    if (!connection) return;
    double dt = clock.unscaledDeltaTime();
    // Streams are written before the flush below, so updates that fall due in the same frame go
    // out with it.
    if (inRoom() && streamsPerSecond > 0) {
        double interval = 1.0 / streamsPerSecond;
        sinceStream += dt;
        if (sinceStream + rateSlack >= interval) {
            // The remainder is kept so that the average rate holds: at 20 a second, four frames of
            // 16 ms make 64 ms, and 14 ms count towards the next one. After a stall of 500 ms, 450
            // ms would be left, so the count starts again from 0.
            sinceStream -= interval;
            // After a stall, go on at the rate rather than catch up in a burst.
            if (sinceStream >= interval) sinceStream = 0;
            writeStreams();
        }
    }
    double interval = 1.0 / sendsPerSecond;
    sinceSend += dt;
    if (sinceSend + rateSlack >= interval) {
        sinceSend -= interval;
        if (sinceSend >= interval) sinceSend = 0;
        flush();
    }
}

void Service::writeStreams() {
    // Alone in the room, there is nobody to receive a stream.
    if (playerCount() < 2) return;
    std::vector<ViewUpdate> updates;
    std::vector<StreamObserver*> observers;
    for (auto& [id, ref] : views) {
        NetworkView* view = ref.get();
        if (!view || !view->isMine() || !view->gameObject().activeInHierarchy()) continue;
        observers.clear();
        for (const auto& c : view->gameObject().components())
            if (auto* o = dynamic_cast<StreamObserver*>(c.get())) observers.push_back(o);
        if (observers.empty()) continue;
        StreamWriter writer;
        // All observers on an object share one writer and write in component order, so that order
        // is part of what is sent and should match on every device.
        for (StreamObserver* o : observers) o->writeStream(writer);
        if (writer.count() == 0) continue;
        // The whole view is left out rather than cut short, while the other views still go.
        if (writer.count() > limits::streamValuesPerView) {
            log.write(concat("Stream of view ", id, " not sent: ", writer.count(), " values (at most ",
                             limits::streamValuesPerView, ")"));
            continue;
        }
        updates.push_back({id, writer.take()});
    }
    if (updates.empty()) return;
    // Split to fit one datagram each, so that a lost one costs only its own updates.
    StreamBatch batch = encodeStreamBatch(room.id, 0, std::move(updates));
    for (auto& [id, error] : batch.refused) log.write(concat("Stream of view ", id, " not sent: ", error));
    // Counted when queued, not when sent; messages and bytes are counted in flush().
    counters.streamUpdatesSent += batch.carried;
    for (auto& bytes : batch.messages) outbox.emplace_back(std::move(bytes), Channel::Sequenced);
}

void Service::queue(const Message& message, Channel channel) {
    Encoded e = encode(message);
    if (!e.error.empty()) {
        log.write(concat("Message not sent: ", e.error));
        return;
    }
    outbox.emplace_back(std::move(e.bytes), channel);
}

void Service::flush() {
    // Until the transport is up the messages stay in the outbox in order, so requests queued early
    // are not lost.
    if (!connection || !transportUp) return;
    for (auto& [bytes, channel] : outbox) {
        ++counters.messagesSent;
        counters.bytesSent += bytes.size();
        connection->send(bytes, channel);
    }
    outbox.clear();
    connection->flush();
}

}  // namespace platform::net
