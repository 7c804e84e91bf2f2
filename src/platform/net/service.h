#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/value.h"
#include "platform/core/vector3.h"
#include "platform/net/client_connection.h"
#include "platform/net/message_codec.h"
#include "platform/net/player.h"
#include "platform/net/protocol.h"
#include "platform/net/server_address.h"
#include "platform/scene/ref.h"

namespace platform {
class Component;
class Content;
class GameObject;
class Log;
class Scene;
class SceneManager;
class Time;
class TypeRegistry;
}  // namespace platform

namespace platform::net {

class EmbeddedServer;
class NetworkView;
class RoomCallbacks;

enum class ClientState { Disconnected, Connecting, ConnectedToMaster, Joining, InRoom, Leaving };

// How long the server may stay silent (the transport's keepalives count as heard): past
// `struggling` seconds the link is reported as struggling, past `lost` the connection ends.
struct LinkTimeouts {
    double struggling = 1.5;
    double lost = 4.5;
};

struct RoomOptions {
    // 0: the server's largest room (16 players).
    int maxPlayers = 0;
};

// The room service client of one App. Requests go out at the send rate (frame step 11); answers,
// room events, remote calls, instantiations, destructions and stream updates are handed to the game
// in frame step 2, in the order the server sent them. Everything received is checked first, and a
// bad message is dropped with a log line. With no server address, connect()
// starts a server on 127.0.0.1:47120 inside this App (or uses one already listening there).
// A join that the server answers with a redirect to another server node is followed here: the
// game sees the join take longer, and nothing else.
class Service {
public:
    using Connector = std::function<std::unique_ptr<ClientConnection>()>;
    using Redirector = std::function<std::unique_ptr<ClientConnection>(const ServerAddress&)>;

    // `serverAddress` is "host:port", or empty for the embedded server.
    Service(Scene& scene, SceneManager& scenes, Content& content, TypeRegistry& types, Time& clock, Log& log,
            std::string serverAddress);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Frame step 2: everything received is handed to the game here.
    void receive();
    // Frame step 11: state streams written at the stream rate; sends flushed at the send rate.
    void send();

    // How connect() reaches a server; empty (the default) means ENet to the configured address.
    // Tests hand in a LoopbackServer's connector.
    void setConnector(Connector connector);
    // How a redirect to another node is followed; empty (the default) means the connector when
    // one is set, else ENet to the redirect's address.
    void setRedirector(Redirector redirector);

    void setGameVersion(std::string version) { gameVersionText = std::move(version); }
    const std::string& gameVersion() const { return gameVersionText; }
    // Connects with the server address it was built with and the game version. False (with a log line) when
    // already connected or the address is bad; the outcome arrives as onConnectedToMaster or
    // onDisconnected.
    bool connect();
    bool connect(std::string gameVersion);
    // onLeftRoom (when in a room) and onDisconnected follow in the next step 2.
    void disconnect();
    // Connected to the server and accepted by it, in a room or not.
    bool connected() const;
    ClientState state() const { return clientState; }

    // Each answers through the room callbacks; false (with a log line) when not possible now.
    bool joinRandomRoom();
    bool createRoom(RoomOptions options = {});
    // Joins the oldest room with space, else creates one with `options`, as one request, so that
    // two players who ask at the same moment meet. Answered as joinRandomRoom() and then
    // createRoom() would be: onJoinedRoom; or onJoinRandomFailed, then onCreatedRoom and
    // onJoinedRoom, or onCreateRoomFailed. A createRoom() made after onJoinRandomFailed, as a game
    // written for the two requests does, is taken for the creation already under way.
    bool joinRandomOrCreateRoom(RoomOptions options = {});
    // A room only a player with its code can join; a random join never lands in it. Answered with
    // onCreatedRoom and onJoinedRoom, after which roomCode() holds the code the server picked, or
    // with onCreateRoomFailed.
    bool createCodeRoom(RoomOptions options = {});
    // Joins the room of a friend's code, as typed (small letters, spaces and dashes are fine).
    // False with a log line when it is no code at all; answered with onJoinedRoom or
    // onJoinByCodeFailed, whose reason is for the player.
    bool joinRoomByCode(std::string_view code);
    // Destroys this device's copies of every networked object now (at the end of the frame).
    bool leaveRoom();

    bool inRoom() const { return clientState == ClientState::InRoom; }
    const std::string& roomName() const { return room.name; }
    // The code that lets a friend into the current room; empty in a room without one, and once
    // the code has ended (the room filled, or the code's time ran out).
    const std::string& roomCode() const { return room.code; }
    // The server's number of the current room, unique among its rooms; 0 when not in one.
    std::uint32_t roomId() const { return inRoom() ? room.id : 0; }
    int maxPlayers() const { return room.maxPlayers; }
    int playerCount() const { return int(room.players.size()); }
    // In ascending actor numbers.
    const std::vector<Player>& players() const { return room.players; }
    const Player* findPlayer(std::int32_t actor) const;
    const Player* localPlayer() const { return findPlayer(room.localActor); }
    // The player with the next higher actor number after the local one, wrapping around; null
    // when alone. In a room of two, the opponent.
    const Player* nextPlayer() const;
    bool isMasterClient() const {
        return inRoom() && room.localActor != 0 && room.localActor == room.masterActor;
    }
    std::int32_t localActor() const { return inRoom() ? room.localActor : 0; }
    std::int32_t masterActor() const { return inRoom() ? room.masterActor : 0; }
    const std::string& nickName() const { return nick; }
    // At most 32 bytes of UTF-8; a longer name is cut with a log line.
    void setNickName(std::string name);

    // With scene synchronisation on, the master client's loadScene takes every other player of the
    // room along, and a player who joins loads the scene that the master client loaded last.
    void setSceneSync(bool on) { syncScenes = on; }
    bool sceneSync() const { return syncScenes; }
    // The networked scene load; on this device alone when not the master client of a room.
    void loadScene(std::string_view name);
    // This device loads `variant` wherever a networked scene load names `scene`, its own loads
    // included, while the others hear `scene`: each player's own layout of one shared scene. An
    // empty variant undoes it. The variant must carry the scene's network views, with their ids.
    void setSceneVariant(std::string scene, std::string variant);
    // What this device loads for a networked load of `scene`.
    const std::string& localScene(const std::string& scene) const;

    // 0.1 <= struggling < lost <= 60 seconds; the transport's own timeout follows `lost` from the
    // next connect on.
    void setLinkTimeouts(LinkTimeouts timeouts);
    const LinkTimeouts& linkTimeouts() const { return timeouts; }
    // Nothing heard from the server for longer than linkTimeouts().struggling; the game may show it.
    // Changes are reported through RoomCallbacks::onLinkStruggling.
    bool linkStruggling() const { return struggling; }

    // Sends per second, 1 to 120; default 30.
    void setSendRate(int perSecond);
    int sendRate() const { return sendsPerSecond; }
    // State-stream writes per second, 0 (none) to 120; default 10.
    void setStreamRate(int perSecond);
    int streamRate() const { return streamsPerSecond; }

    // Copies the template on every device of the room, owned by this player, at a world position
    // and rotation. Only group 0 is carried. Empty (with a log line) when not in a room or the
    // template cannot be had.
    Ref<GameObject> instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                                int group = 0);
    // The owner (or the master client) removes the object on every device, at the end of the frame.
    bool destroy(NetworkView& view);
    bool destroy(GameObject& object);
    NetworkView* findView(int id) const;

    // Runs `operation` on the copies of the view's object: on every device (All: here at once,
    // inside this call), on the others, or on the master client (here at once when this is it).
    // Delivered reliably and in the order sent, to every component of the object that declares the
    // operation remote (TypeBuilder::remoteOperation); each device checks the caller and the
    // arguments against that declaration, this one before sending. Colours cannot be sent.
    void rpc(NetworkView& view, std::string_view operation, RpcTarget target, std::vector<Value> args);

    struct Stats {
        std::uint64_t messagesSent = 0;
        std::uint64_t bytesSent = 0;
        std::uint64_t messagesReceived = 0;
        std::uint64_t bytesReceived = 0;
        std::uint64_t messagesDropped = 0;
        std::uint64_t streamUpdatesSent = 0;
        std::uint64_t streamUpdatesRead = 0;
    };
    const Stats& stats() const { return counters; }

    // Used by NetworkView.
    void resolve(NetworkView& view);
    // The view's object is going. One of this device's own instantiated objects that ends by other
    // means than destroy() (its own timer, the end of its scene) is destroyed on the other devices
    // too, and so leaves the room's count of live objects on the server.
    void forget(NetworkView& view);

private:
    struct RoomState {
        std::uint32_t id = 0;
        std::string name;
        int maxPlayers = 0;
        std::int32_t localActor = 0;
        std::int32_t masterActor = 0;
        std::vector<Player> players;
        std::string code;
    };
    // A stream update that came before its view's Instantiate, which the reliable channel may still
    // be bringing; only the newest per view is kept.
    struct HeldUpdate {
        std::int32_t actor = 0;
        std::vector<Value> values;
        double since = 0;
    };
    struct PendingInstantiation {
        std::int32_t id = 0;
        std::int32_t owner = 0;
        bool claimed = false;
    };

    void handleEvent(ConnectionEvent& event);
    // A redirect that cannot be followed ends the join as the server would have refused it.
    void failJoin(std::string reason);
    // The scene's variant on this device, or the scene itself when the variant is missing.
    void loadLocally(const std::string& scene);
    // Reports a link that went quiet, and ends one that stayed quiet too long.
    void watchLink();
    void handleMessage(const Message& message);
    void handle(const Welcome& m);
    void handle(const Refused& m);
    void handle(const JoinRandomFailed& m);
    void handle(const CreateRoomFailed& m);
    void handle(const JoinByCodeFailed& m);
    void handle(const FriendCode& m);
    void handle(const Redirect& m);
    void handle(const Joined& m);
    void handle(const PlayerEntered& m);
    void handle(const PlayerLeft& m);
    void handle(const LeftRoom& m);
    void handle(const NickNameChanged& m);
    void handle(const Instantiate& m);
    void handle(const Destroy& m);
    void handle(const InstantiateRefused& m);
    void handle(const Rpc& m);
    void handle(const LoadScene& m);
    void handle(const Stream& m);

    // Room traffic must be for the current room and from someone in it.
    // Takes the view off the network; false when it was not on it.
    bool unregister(NetworkView& view);
    bool fromCurrentRoom(std::uint32_t roomId, std::int32_t actor, std::string_view what);
    void drop(std::string_view reason);
    void endConnection(std::string reason);
    void clearRoom();
    void destroyObjectsOf(std::int32_t actor);
    void refreshMasterFlags();
    Ref<GameObject> spawn(const std::string& templateName, Vector3 position, Quaternion rotation,
                          std::int32_t id, std::int32_t owner);
    // The components of the view's object that declare `operation` remote and accept it from
    // `sender` with these arguments; an empty text, or what is wrong for the one log line.
    std::string remoteHandlers(NetworkView& view, std::string_view operation, std::int32_t sender,
                               std::span<const Value> args, std::vector<Ref<Component>>& handlers);
    void runRpc(std::vector<Ref<Component>>& handlers, std::string_view operation,
                std::span<const Value> args);
    bool masterAllows(const Instantiate& m);
    void refuseInstantiation(const Instantiate& m, std::string_view why);
    void writeStreams();
    void readStream(NetworkView& view, std::int32_t actor, std::int32_t viewId,
                    std::span<const Value> values);
    // Hands over held updates whose views now exist; drops, with a log line, those held too long.
    void releaseHeldStreams();
    void noteGone(std::int32_t viewId);
    void queue(const Message& message, Channel channel = Channel::Reliable);
    void flush();
    // Calls every active, enabled behaviour that takes room events.
    void notify(const std::function<void(RoomCallbacks&)>& call);

    Scene& activeScene;
    SceneManager& scenes;
    Content& content;
    TypeRegistry& types;
    Time& clock;
    Log& log;
    std::string serverAddress;
    Connector connector;
    Redirector redirector;
    // A join sent on to another node: the ticket to hand in there once it has said Welcome.
    struct PendingTicket {
        std::string ticket;
        TicketRequest request = TicketRequest::JoinRandom;
        std::uint8_t maxPlayers = 0;
        bool sent = false;
    };
    std::optional<PendingTicket> ticket;
    std::unique_ptr<ClientConnection> connection;
    std::unique_ptr<EmbeddedServer> embedded;
    ClientState clientState = ClientState::Disconnected;
    bool transportUp = false;
    bool creatingRoom = false;
    // A joinRandomOrCreateRoom() is under way: its room size, and whether the server has reported
    // the failed join, after which it creates the room by itself.
    std::optional<int> joinOrCreateSize;
    bool creationUnderWay = false;
    // A createCodeRoom() or joinRoomByCode() is under way.
    bool codeRequest = false;
    std::string refusal;
    std::string gameVersionText = "1";
    std::string nick;
    RoomState room;
    std::uint32_t leftRoomId = 0;

    std::map<std::int32_t, Ref<NetworkView>> views;  // by id, so stream updates go in id order
    std::optional<PendingInstantiation> pending;
    std::map<std::int32_t, HeldUpdate> heldStreams;
    // Views destroyed lately, by when: their late stream updates are no fault.
    std::map<std::int32_t, double> goneViews;
    std::int32_t nextViewNumber = 1;

    bool syncScenes = false;
    std::map<std::string, std::string> sceneVariants;
    bool waitingForSceneLoad = false;
    std::deque<ConnectionEvent> inbox;
    std::vector<std::function<void()>> notices;
    std::vector<ConnectionEvent> polled;
    std::vector<std::pair<std::vector<std::uint8_t>, Channel>> outbox;

    LinkTimeouts timeouts;
    bool struggling = false;
    int sendsPerSecond = 30;
    int streamsPerSecond = 10;
    double sinceSend = 0;
    double sinceStream = 0;
    Stats counters;
};

}  // namespace platform::net
