/*
 * Runs the rooms of one server node: connection events, received bytes and the time come in, and
 * messages go out through ServerOutput. received() checks rate, form and Hello, then picks the
 * handler for the message; handlers for room traffic check the room, stamp the sender's actor
 * number and relay the received bytes. Peers point into `rooms`, so leave() must run before either
 * side is erased. Time moves only in advanceTo(), which also drives deadlines and the optional
 * directory, whose answers arrive there later than the request.
 */
#include "platform/net/server_core.h"

#include <algorithm>

#include "platform/core/text_format.h"

namespace platform::net {

namespace {

// Every relayed message starts with its kind, the room id and the sender's actor number.
constexpr std::size_t actorOffset = 1 + 4;

// Overwrites the four actor bytes at offset 5, low byte first, so the receivers see the real
// sender whatever the client wrote: actor 258 becomes 02 01 00 00. The message must hold at least
// 9 bytes, which one decoded with a room id and an actor does.
void stampActor(std::vector<std::uint8_t>& bytes, std::int32_t actor) {
    auto raw = static_cast<std::uint32_t>(actor);
    for (int i = 0; i < 4; ++i) bytes[actorOffset + i] = std::uint8_t(raw >> (8 * i));
}

}  // namespace

// An empty `random` selects the system's source. A null `directory` means this node works alone,
// and each use of it is guarded for that.
ServerCore::ServerCore(ServerSettings settings, ServerOutput& output, LogSink log,
                       RoomCode::RandomSource random, RoomDirectory* directory)
    : config(std::move(settings)),
      output(output),
      log(std::move(log)),
      directory(directory),
      random(random ? std::move(random) : RoomCode::systemRandom()) {}

// Withdraws this node's rooms from the directory, each code before its room, as leave() does. The
// players are told nothing here.
ServerCore::~ServerCore() {
    if (!directory) return;
    for (const auto& [id, room] : rooms) {
        if (!room->code().empty())
            directory->codeEnded(room->code(), RefusalCode::CodeExpired, config.roomCodeSeconds);
        directory->roomClosed(id);
    }
}

// The peer is entered and counted before the limits are checked, so a refused connection counts
// too until disconnected() removes it. With maxPeers 100, the 101st makes the size 101 and is
// refused.
void ServerCore::connected(PeerId id, std::string address) {
    Peer& peer = peers[id];
    peer.id = id;
    peer.address = std::move(address);
    peer.allowance = config.messageBurst;
    peer.refilledAt = clock;
    int fromAddress = ++connectionsFrom[peer.address];
    if (int(peers.size()) > config.maxPeers)
        return refuse(peer, RefusalCode::ServerFull,
                      concat("the server is full (", config.maxPeers, " connections)"));
    if (fromAddress > config.maxPeersPerAddress) {
        // One line while the address stays at its cap, however many more it sends.
        bool quiet = !cappedAddresses.insert(peer.address).second;
        return refuse(peer, RefusalCode::TooManyFromAddress,
                      concat("too many connections from ", peer.address, " (at most ",
                             config.maxPeersPerAddress, ")"),
                      quiet);
    }
    // Every entry waits equally long and the clock never goes back, so the front is the earliest
    // deadline; advanceTo() relies on that order.
    awaitingHello.emplace_back(clock + config.helloSeconds, id);
}

void ServerCore::disconnected(PeerId id) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    // Must come before the erase: leave() works on the peer's room and tells the remaining
    // members.
    leave(it->second);
    auto from = connectionsFrom.find(it->second.address);
    if (from != connectionsFrom.end()) {
        // Dropping below the cap lets the address be logged again. With a cap of 10, going from 11
        // to 10 keeps it quiet and reaching 9 clears it. This needs the key, so it precedes the
        // erase of the entry.
        if (--from->second < config.maxPeersPerAddress) cappedAddresses.erase(from->first);
        if (from->second <= 0) connectionsFrom.erase(from);
    }
    peers.erase(it);
}

// Moves the clock and then does whatever has become due: missing Hellos, expired codes, pruning
// and directory work. It must be called regularly, as the directory's answers are run from here.
void ServerCore::advanceTo(double seconds) {
    // An earlier time is ignored: a clock going back would break the order of the deadline queues
    // and make the allowances refill by a negative amount.
    clock = std::max(clock, seconds);
    int closed = 0;
    while (!awaitingHello.empty() && awaitingHello.front().first <= clock) {
        PeerId id = awaitingHello.front().second;
        awaitingHello.pop_front();
        auto it = peers.find(id);
        // Entries stay queued when a peer says Hello, is refused or disconnects, so those are
        // passed over here.
        if (it == peers.end() || it->second.welcomed || it->second.closing) continue;
        // Logged quietly, because one line below sums up all the connections closed in this call.
        refuse(it->second, RefusalCode::NoHello,
               concat("no Hello within ", config.helloSeconds, " s of connecting"), true);
        ++closed;
    }
    if (closed > 0 && log)
        log(concat("Closed ", closed, closed == 1 ? " connection" : " connections", " that said no Hello within ",
                   config.helloSeconds, " s"));
    while (!codeDeadlines.empty() && codeDeadlines.front().first <= clock) {
        std::uint32_t id = codeDeadlines.front().second;
        codeDeadlines.pop_front();
        auto it = rooms.find(id);
        // The code may have ended before its time, because the room filled or closed; its deadline
        // then has nothing left to do.
        if (it == rooms.end() || it->second->code().empty()) continue;
        // The text is built before the call begins, while the room still has the code that
        // endCode() clears.
        endCode(*it->second,
                concat("the code ", it->second->code(), " has expired; ask your friend for a new one"),
                RefusalCode::CodeExpired);
    }
    forgetEndedCodes();
    forgetCodeAllowances();
    pollDirectory();
    renewListings();
}

// Takes one message from a connection. Unknown and closing peers are ignored without a fault; a
// message that cannot be decoded, or comes before Hello, is dropped as a fault and the connection
// stays open.
void ServerCore::received(PeerId id, std::span<const std::uint8_t> bytes) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    Peer& peer = it->second;
    if (peer.closing) return;
    // Runs before decoding, so that messages over the rate cost little. That is why a Stream is
    // recognised by its first byte; an empty message counts as another kind.
    if (!withinRate(peer, !bytes.empty() && bytes[0] == std::uint8_t(MessageKind::Stream))) return;
    Decoded decoded = decode(bytes);
    if (!decoded.message) return fault(peer, decoded.error);
    if (!peer.welcomed && !std::holds_alternative<Hello>(*decoded.message))
        return fault(peer, "a message before Hello");
    // A copy that can be written to, since the input is const: handlers stamp the actor into it
    // and relay it without encoding the message again.
    std::vector<std::uint8_t> raw;
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // The choice is made at compile time by which handle() overload exists. One that takes
            // the raw bytes is preferred, then one that takes only the message; a kind with
            // neither, such as Joined, is a fault. A new client message therefore needs only its
            // overload.
            if constexpr (requires { handle(peer, m, raw); }) {
                raw.assign(bytes.begin(), bytes.end());
                handle(peer, m, raw);
            } else if constexpr (requires { handle(peer, m); }) {
                handle(peer, m);
            } else {
                fault(peer, concat("a ", T::name, " message, which only the server sends"));
            }
        },
        *decoded.message);
}

// Both version checks come before `welcomed` is set, so a refused peer never counts as welcomed.
// An empty game version in the settings accepts every game version.
void ServerCore::handle(Peer& peer, const Hello& m) {
    if (peer.welcomed) return fault(peer, "a second Hello");
    if (m.protocol != protocolVersion)
        return refuse(peer, RefusalCode::ProtocolVersion,
                      concat("this server speaks protocol version ", int(protocolVersion), ", the game ",
                             int(m.protocol), "; update the game or the server"));
    if (!config.gameVersion.empty() && m.gameVersion != config.gameVersion)
        return refuse(peer, RefusalCode::GameVersion,
                      concat("game version \"", m.gameVersion, "\" does not match the server's \"",
                             config.gameVersion, "\""));
    peer.welcomed = true;
    peer.nickName = m.nickName;
    sendTo(peer.id, Welcome{});
}

void ServerCore::handle(Peer& peer, const JoinRandom&) {
    if (peer.room) return fault(peer, "JoinRandom while in a room");
    // A directory answers later, and the peer is in no room until then. Without this check a
    // second request could claim another seat for the same peer.
    if (peer.awaitingDirectory) return fault(peer, "JoinRandom while another join is under way");
    peer.claimTries = 0;
    joinRandomly(peer, TicketRequest::JoinRandom, 0);
}

void ServerCore::handle(Peer& peer, const CreateRoom& m) {
    if (peer.room) return fault(peer, "CreateRoom while in a room");
    if (peer.awaitingDirectory) return fault(peer, "CreateRoom while a join is under way");
    createRoom(peer, m.maxPlayers);
}

// Nothing else happens between the failed join and the creation, so two players asking at once
// meet: the second finds the room of the first. Through a directory both are one step there.
void ServerCore::handle(Peer& peer, const JoinOrCreateRoom& m) {
    if (peer.room) return fault(peer, "JoinOrCreateRoom while in a room");
    if (peer.awaitingDirectory) return fault(peer, "JoinOrCreateRoom while another join is under way");
    peer.claimTries = 0;
    // Takes the same path as JoinRandom; the request kind and the capacity carry the wish to
    // create a room if none is open.
    joinRandomly(peer, TicketRequest::JoinOrCreate, m.maxPlayers);
}

void ServerCore::handle(Peer& peer, const CreateCodeRoom& m) {
    if (peer.room) return fault(peer, "CreateCodeRoom while in a room");
    if (peer.awaitingDirectory) return fault(peer, "CreateCodeRoom while a join is under way");
    // Only 1 is refused here: 0 asks for the largest room, and mayCreate() refuses numbers that
    // are too large.
    if (m.maxPlayers == 1)
        return sendTo(peer.id, CreateRoomFailed{.code = RefusalCode::BadRequest,
                                                .reason = "a room for a friend holds at least 2 players"});
    if (directory) {
        // Only the directory can tell a code no other node holds.
        if (!directory->available())
            return sendTo(
                peer.id, CreateRoomFailed{.code = RefusalCode::DirectoryUnavailable,
                                          .reason = "the room directory cannot be reached, so no code unique "
                                                    "across the servers can be given; try again shortly"});
        // mayCreate() has already sent the peer its CreateRoomFailed when it returns false.
        if (!mayCreate(&peer, m.maxPlayers)) return;
        return listCodeRoom(peer, m.maxPlayers, 0);
    }
    // Drawn before the room is made, so that running out of codes leaves no room behind to undo.
    std::string code = freshCode();
    if (code.empty()) {
        if (log) log("No free room code found: a room for a friend was refused");
        return sendTo(peer.id, CreateRoomFailed{.code = RefusalCode::TooManyRooms,
                                                .reason = "no free room code; try again"});
    }
    // Null means that the failure has been answered. Otherwise Joined has gone out already, so the
    // FriendCode follows it in the promised order.
    ServerRoom* room = createRoom(peer, m.maxPlayers);
    if (room) makeCodeRoom(peer, *room, code);
}

// Gives a room its code and starts the code's lifetime. The creator must already have joined,
// since the code is sent to them alone. The code is kept in the room, to be ended later, and in
// `openCodes`, to be found by joiners.
void ServerCore::makeCodeRoom(Peer& creator, ServerRoom& room, const std::string& code) {
    room.makeForCode();
    room.setCode(code);
    openCodes.emplace(code, room.id());
    // All codes live equally long, so appending keeps the queue sorted by deadline.
    codeDeadlines.emplace_back(clock + config.roomCodeSeconds, room.id());
    sendTo(creator.id, FriendCode{.roomId = room.id(), .code = code});
}

void ServerCore::handle(Peer& peer, const JoinByCode& m) {
    if (peer.room) return fault(peer, "JoinByCode while in a room");
    if (peer.awaitingDirectory) return fault(peer, "JoinByCode while another join is under way");
    if (!RoomCode::isValid(m.code)) {
        // The game checks what was typed before it asks, so this is a fault; the player still
        // hears why instead of waiting.
        fault(peer, "JoinByCode with a code that is not six letters and digits");
        return sendTo(peer.id, JoinByCodeFailed{.code = RefusalCode::BadRequest,
                                                .reason = "a room code is six letters and digits"});
    }
    // Asked before any lookup, so an address out of tries is refused even with a right code until
    // its allowance refills.
    if (!mayTryCode(peer.address))
        return sendTo(peer.id, JoinByCodeFailed{.code = RefusalCode::TooFast,
                                                .reason = "too many codes that admit nobody were tried from "
                                                          "this address; wait a minute and try again"});
    if (directory && directory->available()) {
        peer.awaitingDirectory = true;
        // The answer runs in a later poll, when the peer may be gone and `m` no longer exists. The
        // callback therefore holds the id and a copy of the code, not references to them.
        PeerId id = peer.id;
        std::string code = m.code;
        directory->claimCode(code, [this, id, code](const DirectoryClaim& c) { codeClaimed(id, code, c); });
        return;
    }
    // Without a directory that can be reached, this node's own rooms can still be joined by code.
    joinCodeHere(peer, m.code);
}

// Looks for the code among this node's rooms only. A code that is open but whose room has no space
// falls through to the failure answers.
void ServerCore::joinCodeHere(Peer& peer, const std::string& code) {
    if (auto open = openCodes.find(code); open != openCodes.end()) {
        auto room = rooms.find(open->second);
        if (room != rooms.end() && room->second->hasSpace()) return join(peer, *room->second);
    }
    // Only a failed try costs allowance; a join that succeeds returned above.
    codeFailed(peer.address);
    // A code that ended recently gets its own reason, such as a full room, instead of the general
    // answer.
    if (auto ended = endedCodes.find(code); ended != endedCodes.end())
        return sendTo(peer.id, JoinByCodeFailed{.code = ended->second.code, .reason = ended->second.reason});
    if (directory)
        return sendTo(peer.id,
                      JoinByCodeFailed{.code = RefusalCode::DirectoryUnavailable,
                                       .reason = "the room directory cannot be reached, so the codes of "
                                                 "rooms on the other servers cannot be looked up; try "
                                                 "again shortly"});
    sendTo(peer.id,
           JoinByCodeFailed{.code = RefusalCode::NoSuchCode,
                            .reason = concat("no room has the code ", code, "; check it with your friend")});
}

// Refills the address's allowance for the time passed and tells whether a whole try is left,
// without spending it. At 10 a minute, an address with 0 tries has 6 * 10 / 60 = 1 after six
// seconds and may try again. An address with no entry has no failures to answer for, and a setting
// of 0 or less turns the limit off.
bool ServerCore::mayTryCode(const std::string& address) {
    if (config.wrongCodesPerMinute <= 0) return true;
    auto it = codeAllowances.find(address);
    if (it == codeAllowances.end()) return true;
    CodeAllowance& a = it->second;
    a.tries = std::min(config.wrongCodesPerMinute,
                       a.tries + (clock - a.refilledAt) * config.wrongCodesPerMinute / 60);
    a.refilledAt = clock;
    return a.tries >= 1;
}

void ServerCore::codeFailed(const std::string& address) {
    if (config.wrongCodesPerMinute <= 0) return;
    // try_emplace starts a new address with a full allowance and leaves a known one as it is. The
    // refill belongs to mayTryCode(); here a try is only spent.
    auto it = codeAllowances.try_emplace(address, CodeAllowance{config.wrongCodesPerMinute, clock}).first;
    it->second.tries -= 1;
    if (it->second.tries < 1 && log)
        log(concat("Address ", address, " has tried ", config.wrongCodesPerMinute,
                   " room codes that admit nobody within a minute: its next tries are refused for a while"));
}

// An address whose allowance has filled up again is as one never seen.
void ServerCore::forgetCodeAllowances() {
    // Going through all addresses once a minute is enough, since the entries only take up memory.
    if (clock - allowancesPrunedAt < 60) return;
    allowancesPrunedAt = clock;
    // The same refill sum as in mayTryCode(), but not stored. At 10 a minute, an entry with 7
    // tries is erased once 18 seconds have passed since its last refill.
    std::erase_if(codeAllowances, [&](const auto& entry) {
        return entry.second.tries + (clock - entry.second.refilledAt) * config.wrongCodesPerMinute / 60 >=
               config.wrongCodesPerMinute;
    });
}

// Draws codes until one is neither open nor recently ended, and returns an empty string after 64
// clashes. Callers must check for that.
std::string ServerCore::freshCode() {
    // About 887 million codes: a clash is rare, and a run of them means a broken random source.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string code = RoomCode::generate(random);
        // Ended codes are avoided too, so that a friend holding an old code hears why it ended
        // instead of landing in a stranger's room.
        if (!openCodes.contains(code) && !endedCodes.contains(code)) return code;
    }
    return {};
}

// Closes a room's code: it moves from `openCodes` to `endedCodes` with the reason for later
// joiners, and the members are told. A room without a code is left alone, so callers need not
// check first.
void ServerCore::endCode(ServerRoom& room, std::string why, RefusalCode code) {
    if (room.code().empty()) return;
    // Copied because the room's own code is cleared below while its value is still needed.
    std::string ended = room.code();
    if (directory) directory->codeEnded(ended, code, config.roomCodeSeconds);
    openCodes.erase(ended);
    room.setCode({});
    endedOrder.emplace_back(clock, ended);
    endedCodes[ended] = EndedCode{code, std::move(why)};
    // Encoded once, and the same bytes go to every member. When leave() ends the code of an
    // emptied room, nobody is left to receive them.
    Encoded gone = encode(FriendCode{.roomId = room.id(), .code = {}});
    for (const auto& member : room.members()) output.send(member.peer, gone.bytes, Channel::Reliable);
}

// Drops the oldest ended codes when their time is up or there are too many. With 100 rooms allowed
// the cap is 400; std::max keeps it at 4 or more when the setting is 0 or negative.
void ServerCore::forgetEndedCodes() {
    // Bounded by the rooms made in one code lifetime, and by a cap besides.
    std::size_t cap = std::size_t(std::max(config.maxRooms, 1)) * 4;
    while (!endedOrder.empty() &&
           (endedOrder.front().first + config.roomCodeSeconds <= clock || endedOrder.size() > cap)) {
        endedCodes.erase(endedOrder.front().second);
        endedOrder.pop_front();
    }
}

// Finds a room for a random join. Code rooms are passed over even when they have space, and null
// means that no room will do.
ServerRoom* ServerCore::openRoom() {
    for (auto& [id, room] : rooms)
        if (room->hasSpace() && !room->forCode()) return room.get();
    return nullptr;
}

// Makes a room with `peer` as its first player. Null means refused, with the peer already
// answered.
ServerRoom* ServerCore::createRoom(Peer& peer, int maxPlayers) {
    if (!mayCreate(&peer, maxPlayers)) return nullptr;
    // A capacity of 0 becomes the largest, 16. The id is taken only after the checks, so refusals
    // use up none.
    ServerRoom& room = addRoom(peer, nextRoomId++, maxPlayers == 0 ? limits::playersPerRoom : maxPlayers);
    // Told after addRoom(), so that the listing is made with the creator already in the room.
    if (directory) directory->roomCreated(listing(room));
    return &room;
}

// Checks capacity and room count. With a peer, a refusal is answered with CreateRoomFailed; with
// null it is only returned, neither sent nor logged.
bool ServerCore::mayCreate(Peer* peer, int maxPlayers) {
    if (maxPlayers > limits::playersPerRoom) {
        if (peer)
            sendTo(peer->id,
                   CreateRoomFailed{.code = RefusalCode::BadRequest,
                                    .reason = concat("a room holds at most ", limits::playersPerRoom,
                                                     " players, not ", maxPlayers)});
        return false;
    }
    if (int(rooms.size()) >= config.maxRooms) {
        if (!peer) return false;
        if (log && !roomCapLogged)
            log(concat("The server holds its maximum of ", config.maxRooms, " rooms: new rooms are refused"));
        // Keeps the log to one line while the server stays full; leave() clears this when a room
        // closes.
        roomCapLogged = true;
        sendTo(peer->id, CreateRoomFailed{.code = RefusalCode::TooManyRooms,
                                          .reason = concat("the server holds its maximum of ",
                                                           config.maxRooms, " rooms")});
        return false;
    }
    return true;
}

// Stores the room and seats its creator. `id` must not be in `rooms` yet, as emplace leaves an
// existing entry in place. Each room is held by its own pointer, so the addresses kept in peers
// stay valid while the map changes.
ServerRoom& ServerCore::addRoom(Peer& creator, std::uint32_t id, int capacity) {
    auto room = std::make_unique<ServerRoom>(id, concat("Room ", id), capacity);
    ServerRoom& r = *room;
    rooms.emplace(id, std::move(room));
    join(creator, r);
    return r;
}

ServerRoom* ServerCore::findRoom(std::uint32_t id) {
    auto it = rooms.find(id);
    return it == rooms.end() ? nullptr : it->second.get();
}

void ServerCore::handle(Peer& peer, const LeaveRoom& m) {
    if (!inRoom(peer, m.roomId)) return;
    // Read first, because leave() clears peer.room and may destroy the room.
    std::uint32_t id = peer.room->id();
    leave(peer);
    sendTo(peer.id, LeftRoom{.roomId = id});
}

void ServerCore::handle(Peer& peer, const SetNickName& m) {
    peer.nickName = m.nickName;
    // Outside a room the name is only stored; join() reads it when the peer enters one.
    if (!peer.room) return;
    Encoded e =
        encode(NickNameChanged{.roomId = peer.room->id(), .actor = peer.actor, .nickName = m.nickName});
    relayToOthers(peer, e.bytes, Channel::Reliable);
}

// Admits a new network object: the view id must be the sender's and unused, and the room below its
// cap. It is then kept for later joiners and relayed.
void ServerCore::handle(Peer& peer, const Instantiate& m, std::vector<std::uint8_t>& bytes) {
    if (!inRoom(peer, m.roomId)) return;
    ServerRoom& room = *peer.room;
    // Actor 3 may use 3000001 to 3999999. 3000000 is not a valid id, and 4000001 lies in actor 4's
    // block.
    if (!isValidViewId(m.viewId) || viewOwnerBlock(m.viewId) != peer.actor)
        return refuseInstantiation(peer, m, RefusalCode::BadRequest,
                                   concat("view id ", m.viewId, " is outside actor ", peer.actor, "'s ids"));
    if (room.hasCachedView(m.viewId))
        return refuseInstantiation(peer, m, RefusalCode::BadRequest, concat("view id ", m.viewId, " is in use"));
    if (int(room.cachedInstantiations().size()) >= config.objectsPerRoom) {
        if (log && cappedRooms.insert(room.id()).second)
            log(concat(room.name(), " holds its maximum of ", config.objectsPerRoom,
                       " network objects: further instantiations are refused"));
        return refuseInstantiation(peer, m, RefusalCode::TooManyObjects,
                                   concat("the room holds its maximum of ", config.objectsPerRoom,
                                          " network objects"));
    }
    // Stamped before caching, since join() sends the cached bytes to later joiners unchanged.
    stampActor(bytes, peer.actor);
    room.cacheInstantiation({peer.actor, m.viewId, bytes});
    relayToOthers(peer, bytes, Channel::Reliable);
}

// Nobody else has the object, so the sender is told to destroy its own copy.
void ServerCore::refuseInstantiation(Peer& peer, const Instantiate& m, RefusalCode code, std::string reason) {
    // The cap was logged once for the room; anything else is the sender's fault.
    if (code != RefusalCode::TooManyObjects) fault(peer, concat("Instantiate refused: ", reason));
    sendTo(peer.id, InstantiateRefused{.roomId = m.roomId, .viewId = m.viewId, .code = code, .reason = std::move(reason)});
}

// Each message costs 1 from an allowance that refills with time up to the burst. At 50 a second
// with a burst of 100, 100 messages pass at once, and a tenth of a second later 5 more. Beyond
// that a Stream is dropped and the connection stays, while any other kind closes it, since
// reliable traffic must not lose messages unnoticed.
bool ServerCore::withinRate(Peer& peer, bool stream) {
    if (config.messagesPerSecond <= 0) return true;
    peer.allowance =
        std::min(config.messageBurst, peer.allowance + (clock - peer.refilledAt) * config.messagesPerSecond);
    peer.refilledAt = clock;
    if (peer.allowance >= 1) {
        peer.allowance -= 1;
        // Cleared only when half the burst is back, so a peer that hovers around the limit is not
        // logged again and again.
        if (peer.overRate && peer.allowance >= config.messageBurst / 2) peer.overRate = false;
        return true;
    }
    ++dropped;
    if (stream) {
        if (log && !peer.overRate)
            log(concat("Connection ", peer.id, " sends more than ", config.messagesPerSecond,
                       " messages a second: its state streams are dropped until it slows down"));
        peer.overRate = true;
        return false;
    }
    refuse(peer, RefusalCode::TooFast,
           concat("more than ", config.messagesPerSecond, " messages a second (", config.messageBurst,
                  " at once)"));
    return false;
}

void ServerCore::handle(Peer& peer, const Destroy& m, std::vector<std::uint8_t>& bytes) {
    if (!inRoom(peer, m.roomId)) return;
    ServerRoom& room = *peer.room;
    bool master = room.master() == peer.actor;
    // The owner destroys its objects; the master client also those of the scene and of others.
    if (viewOwnerBlock(m.viewId) != peer.actor && !master)
        return fault(peer,
                     concat("Destroy of view ", m.viewId, ", which actor ", peer.actor, " does not own"));
    // Taken out of the cache so that later joiners do not build an object that is gone.
    room.uncacheInstantiation(m.viewId);
    // Below the cap again, so the next time the room fills up is logged anew.
    if (int(room.cachedInstantiations().size()) < config.objectsPerRoom) cappedRooms.erase(room.id());
    stampActor(bytes, peer.actor);
    relayToOthers(peer, bytes, Channel::Reliable);
}

void ServerCore::handle(Peer& peer, const Rpc& m, std::vector<std::uint8_t>& bytes) {
    if (!inRoom(peer, m.roomId)) return;
    stampActor(bytes, peer.actor);
    // All and Others are relayed alike: for All, the sender has already run its own copy inside
    // the call.
    if (m.target != RpcTarget::MasterClient) return relayToOthers(peer, bytes, Channel::Reliable);
    ServerRoom& room = *peer.room;
    // The master client runs its own calls to itself; it never sends them.
    if (room.master() == peer.actor) return fault(peer, "a call to the master client from the master client");
    const ServerRoom::Member* master = room.findActor(room.master());
    if (!master) return;
    output.send(master->peer, bytes, Channel::Reliable);
    ++relayed;
}

void ServerCore::handle(Peer& peer, const LoadScene& m, std::vector<std::uint8_t>& bytes) {
    if (!inRoom(peer, m.roomId)) return;
    // Only the master client chooses the scene, so one from another player is neither cached nor
    // relayed.
    if (peer.room->master() != peer.actor) return fault(peer, "a networked scene load from a client");
    stampActor(bytes, peer.actor);
    // Stored after the stamp; join() sends these bytes to each later joiner ahead of the cached
    // objects.
    peer.room->cacheScene(bytes);
    relayToOthers(peer, bytes, Channel::Reliable);
}

void ServerCore::handle(Peer& peer, const Stream& m, std::vector<std::uint8_t>& bytes) {
    if (!inRoom(peer, m.roomId)) return;
    stampActor(bytes, peer.actor);
    // Sequenced, so a late update is dropped rather than applied over a newer one. Nothing is
    // stored for later joiners.
    relayToOthers(peer, bytes, Channel::Sequenced);
}

// Seats a peer and brings it up to date. The caller makes sure that the peer is in no room and
// that there is space. Reliable messages arrive in the order sent, so Joined goes first: the
// client must know its room and actor number before the scene and the objects arrive.
void ServerCore::join(Peer& peer, ServerRoom& room) {
    std::int32_t actor = room.add(peer.id);
    // Set before relayToOthers() below, which finds the members through the sender's room.
    peer.room = &room;
    peer.actor = actor;
    Joined joined{.roomId = room.id(),
                  .roomName = room.name(),
                  .maxPlayers = std::uint8_t(room.maxPlayers()),
                  .localActor = actor,
                  .masterActor = room.master(),
                  .players = {}};
    // The joiner is a member already and so is listed too. Every member is a connected peer,
    // because disconnected() calls leave() before erasing one, so the lookup adds no entries.
    for (const auto& member : room.members())
        joined.players.push_back({member.actor, peers[member.peer].nickName});
    sendTo(peer.id, joined);
    Encoded entered = encode(PlayerEntered{.roomId = room.id(), .actor = actor, .nickName = peer.nickName});
    relayToOthers(peer, entered.bytes, Channel::Reliable);
    // The joiner loads the master's last scene first, then builds the cached objects in it.
    if (room.cachedScene()) output.send(peer.id, *room.cachedScene(), Channel::Reliable);
    for (const auto& cached : room.cachedInstantiations())
        output.send(peer.id, cached.bytes, Channel::Reliable);
    // The last seat ends the code: in a room for two, as soon as the friend has joined. A player
    // leaving later does not bring the code back.
    if (!room.code().empty() && !room.hasSpace())
        endCode(room, concat("the room of code ", room.code(), " is full"), RefusalCode::RoomFull);
}

// Takes a peer out of its room, if it is in one, and closes the room when it was the last. The
// others get PlayerLeft; the leaver gets nothing from here, so the LeaveRoom handler answers it
// separately.
void ServerCore::leave(Peer& peer) {
    if (!peer.room) return;
    ServerRoom& room = *peer.room;
    std::int32_t actor = peer.actor;
    peer.room = nullptr;
    peer.actor = 0;
    room.remove(actor);
    // Later joiners must not be sent the objects of a player who has left.
    room.dropCachedOf(actor);
    if (int(room.cachedInstantiations().size()) < config.objectsPerRoom) cappedRooms.erase(room.id());
    if (room.empty()) {
        // Must come before the erase, as it reads the room. For a room without a code it does
        // nothing.
        endCode(room, concat("the room of code ", room.code(), " has closed; ask your friend for a new one"),
                RefusalCode::CodeExpired);
        roomCapLogged = false;
        if (directory) directory->roomClosed(room.id());
        // Destroys the room, so `room` must not be used after this; hence the return.
        rooms.erase(room.id());
        return;
    }
    if (directory) directory->playersChanged(room.id(), -1);
    // The master is read after the removal, so the message names the new one if the old one left.
    Encoded left = encode(PlayerLeft{.roomId = room.id(), .actor = actor, .masterActor = room.master()});
    for (const auto& member : room.members()) output.send(member.peer, left.bytes, Channel::Reliable);
}

// Guards the handlers of room traffic: after true, peer.room is set and is the room the message
// names. False has already been counted as a fault, so the caller just returns.
bool ServerCore::inRoom(Peer& peer, std::uint32_t roomId) {
    if (!peer.room) {
        fault(peer, "room traffic from a connection in no room");
        return false;
    }
    if (peer.room->id() != roomId) {
        fault(peer, concat("a message for room ", roomId, ", which the sender is not in"));
        return false;
    }
    return true;
}

// Sends the bytes to every member but the sender, who must be in a room. `relayed` counts copies:
// one message in a room of four adds 3.
void ServerCore::relayToOthers(const Peer& sender, std::span<const std::uint8_t> bytes, Channel channel) {
    for (const auto& member : sender.room->members()) {
        if (member.peer == sender.id) continue;
        output.send(member.peer, bytes, channel);
        ++relayed;
    }
}

void ServerCore::sendTo(PeerId peer, const Message& message) {
    Encoded e = encode(message);
    if (!e.error.empty()) {
        // Only texts taken from the server's own settings can get here.
        if (log) log(concat("Server message not sent: ", e.error));
        return;
    }
    output.send(peer, e.bytes, Channel::Reliable);
}

// Closes a connection with a reason. The peer stays in `peers` until disconnected(), so the
// caller's reference remains valid, and `closing` makes received() ignore what still arrives.
// Refused is sent before the disconnect, and the log line is written before `reason` is moved
// away.
void ServerCore::refuse(Peer& peer, RefusalCode code, std::string reason, bool quiet) {
    if (log && !quiet) log(concat("Refused connection ", peer.id, ": ", reason));
    peer.closing = true;
    sendTo(peer.id, Refused{.code = code, .reason = std::move(reason)});
    output.disconnect(peer.id);
}

// Counts a dropped message and keeps the connection. Logging is limited for each peer: with
// loggedFaultsPerPeer 5, faults 1 to 5 are logged with their reasons, the sixth says that no more
// will be, and later ones are only counted.
void ServerCore::fault(Peer& peer, std::string_view reason) {
    ++dropped;
    ++peer.faults;
    if (!log || peer.faults > config.loggedFaultsPerPeer + 1) return;
    if (peer.faults > config.loggedFaultsPerPeer)
        log(concat("Connection ", peer.id, ": further dropped messages are not logged"));
    else
        log(concat("Dropped a message from connection ", peer.id, ": ", reason));
}

}  // namespace platform::net
