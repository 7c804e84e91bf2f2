#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/net/message_codec.h"
#include "platform/net/room_code.h"
#include "platform/net/room_directory.h"
#include "platform/net/server_output.h"
#include "platform/net/server_room.h"
#include "platform/net/server_settings.h"

namespace platform::net {

// The room server's logic, apart from any transport: connections say hello, join or create rooms
// and have their room traffic relayed with the sender stamped on it. Everything received is
// decoded and checked whole first; a bad or misplaced message is dropped with a log line and the
// connection stays. Single-threaded: one transport drives it.
//
// With a room directory, this is one node of several: random joins and friends' codes are placed
// through the directory, which may send the joiner to another node with a ticket, and this node
// lists its rooms there. Without one it serves alone.
class ServerCore {
public:
    using LogSink = std::function<void(std::string_view)>;

    // `random` draws the rooms' codes; empty: the system's random source. `directory`, when given,
    // must outlive the core.
    ServerCore(ServerSettings settings, ServerOutput& output, LogSink log, RoomCode::RandomSource random = {},
               RoomDirectory* directory = nullptr);
    // A node that stops takes its rooms out of the directory, rather than leave them to run out.
    ~ServerCore();
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    // `address` names where the connection comes from (an IPv4 address in dotted form) for the
    // cap of connections per address.
    void connected(PeerId peer, std::string address = "local");
    void received(PeerId peer, std::span<const std::uint8_t> bytes);
    // A closed or timed-out connection; its player leaves its room.
    void disconnected(PeerId peer);
    // The transport's clock, in seconds, never going back; connections that have not said Hello
    // by their deadline are closed here.
    void advanceTo(double seconds);
    // Runs the room directory's answers that have come in; advanceTo does it too.
    void pollDirectory();
    // Makes this server a node of the directory's; before any connection comes.
    void useDirectory(RoomDirectory& shared) { directory = &shared; }

    std::size_t peerCount() const { return peers.size(); }
    std::size_t roomCount() const { return rooms.size(); }
    std::uint64_t relayedMessages() const { return relayed; }
    std::uint64_t droppedMessages() const { return dropped; }
    const ServerSettings& settings() const { return config; }
    // Codes that still admit a joiner.
    std::size_t openCodeCount() const { return openCodes.size(); }

private:
    struct Peer {
        PeerId id = 0;
        bool welcomed = false;
        std::string nickName;
        ServerRoom* room = nullptr;
        std::int32_t actor = 0;
        int faults = 0;
        std::string address;
        // Refused: nothing it sends counts any more, the transport is closing it.
        bool closing = false;
        // Messages it may still send now, refilled at the message rate.
        double allowance = 0;
        double refilledAt = 0;
        // Its streams are being dropped for the rate; logged once until it slows down.
        bool overRate = false;
        // A join is being placed through the directory; another request to join is a fault.
        bool awaitingDirectory = false;
        // Seats the directory gave this join that were gone by the time it came back.
        int claimTries = 0;
    };

    void handle(Peer& peer, const Hello& m);
    void handle(Peer& peer, const JoinRandom& m);
    void handle(Peer& peer, const CreateRoom& m);
    void handle(Peer& peer, const JoinOrCreateRoom& m);
    void handle(Peer& peer, const CreateCodeRoom& m);
    void handle(Peer& peer, const JoinByCode& m);
    void handle(Peer& peer, const JoinByTicket& m);
    void handle(Peer& peer, const LeaveRoom& m);
    void handle(Peer& peer, const SetNickName& m);
    void handle(Peer& peer, const Instantiate& m, std::vector<std::uint8_t>& bytes);
    void handle(Peer& peer, const Destroy& m, std::vector<std::uint8_t>& bytes);
    void handle(Peer& peer, const Rpc& m, std::vector<std::uint8_t>& bytes);
    void handle(Peer& peer, const LoadScene& m, std::vector<std::uint8_t>& bytes);
    void handle(Peer& peer, const Stream& m, std::vector<std::uint8_t>& bytes);

    // The oldest room with space, or null.
    ServerRoom* openRoom();
    // The new room, already joined by `peer`; null when refused (the peer was told).
    ServerRoom* createRoom(Peer& peer, int maxPlayers);
    // Whether a room of `maxPlayers` may be made now; if not, and `peer` is given, it is told why.
    bool mayCreate(Peer* peer, int maxPlayers);
    ServerRoom& addRoom(Peer& creator, std::uint32_t id, int capacity);
    void makeCodeRoom(Peer& creator, ServerRoom& room, const std::string& code);
    ServerRoom* findRoom(std::uint32_t id);

    // Placing joins through the directory (server_core_directory.cpp).
    void joinRandomly(Peer& peer, TicketRequest request, int maxPlayers);
    // Among this node's rooms only: without a directory, or while it cannot be reached.
    void joinHere(Peer& peer, TicketRequest request, int maxPlayers);
    void noRoomFound(Peer& peer, TicketRequest request, int maxPlayers, RefusalCode code, std::string reason);
    void randomClaimed(PeerId id, TicketRequest request, int maxPlayers, const DirectoryClaim& claim);
    void joinCodeHere(Peer& peer, const std::string& code);
    void codeClaimed(PeerId id, const std::string& code, const DirectoryClaim& claim);
    void listCodeRoom(Peer& peer, int maxPlayers, int attempt);
    void ticketUsed(PeerId id, const JoinByTicket& m, const TicketUse& use);
    void ticketRefused(Peer& peer, const JoinByTicket& m, RefusalCode code, std::string reason);
    // Sends the joiner on to the node that holds its seat.
    bool redirect(Peer& peer, const DirectoryClaim& claim);
    // The peer whose directory request this answers, or null when it has gone.
    Peer* answeredPeer(PeerId id);
    DirectoryRoom listing(const ServerRoom& room) const;
    void renewListings();
    // A code no open room has and none that ended lately had, so an old code never leads a
    // stale friend into a stranger's room; empty if none was found.
    std::string freshCode();
    // The code stops admitting joiners; `why` is told to whoever tries it later.
    void endCode(ServerRoom& room, std::string why, RefusalCode code);
    void forgetEndedCodes();
    // Whether the address may try a code now; a failed try costs one from its allowance.
    bool mayTryCode(const std::string& address);
    void codeFailed(const std::string& address);
    void forgetCodeAllowances();
    void join(Peer& peer, ServerRoom& room);
    void leave(Peer& peer);
    // Past the rate a stream is dropped and anything else closes the connection.
    bool withinRate(Peer& peer, bool stream);
    void refuseInstantiation(Peer& peer, const Instantiate& m, RefusalCode code, std::string reason);
    // Room traffic must name the sender's current room.
    bool inRoom(Peer& peer, std::uint32_t roomId);
    void relayToOthers(const Peer& sender, std::span<const std::uint8_t> bytes, Channel channel);
    void sendTo(PeerId peer, const Message& message);
    // `quiet`: the caller logs it, once for many.
    void refuse(Peer& peer, RefusalCode code, std::string reason, bool quiet = false);
    void fault(Peer& peer, std::string_view reason);

    ServerSettings config;
    ServerOutput& output;
    LogSink log;
    RoomDirectory* directory;
    double nextRenewal = 0;
    std::unordered_map<PeerId, Peer> peers;
    std::map<std::uint32_t, std::unique_ptr<ServerRoom>> rooms;  // by id, which is creation order
    std::uint32_t nextRoomId = 1;
    double clock = 0;
    // Hello deadlines in the order they fall, with the connection they belong to.
    std::deque<std::pair<double, PeerId>> awaitingHello;
    std::unordered_map<std::string, int> connectionsFrom;
    // Addresses whose refusal at the cap was logged; logged again once they fall below it.
    std::unordered_set<std::string> cappedAddresses;
    // Rooms whose cap on objects was logged; logged again once they fall below it.
    std::unordered_set<std::uint32_t> cappedRooms;
    bool roomCapLogged = false;
    RoomCode::RandomSource random;
    // Room by code, for the codes that admit a joiner.
    std::unordered_map<std::string, std::uint32_t> openCodes;
    // When each code room's code runs out, in the order they fall.
    std::deque<std::pair<double, std::uint32_t>> codeDeadlines;
    struct EndedCode {
        RefusalCode code;
        std::string reason;
    };
    // Codes that ended within the last roomCodeSeconds, with what a joiner is told.
    std::unordered_map<std::string, EndedCode> endedCodes;
    std::deque<std::pair<double, std::string>> endedOrder;
    struct CodeAllowance {
        double tries = 0;
        double refilledAt = 0;
    };
    // Addresses that have tried a code that admitted nobody lately.
    std::unordered_map<std::string, CodeAllowance> codeAllowances;
    double allowancesPrunedAt = 0;
    std::uint64_t relayed = 0;
    std::uint64_t dropped = 0;
};

}  // namespace platform::net
