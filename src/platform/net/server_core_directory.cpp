// The half of the ServerCore that places joins through the room directory shared with other nodes.

#include "platform/core/text_format.h"
#include "platform/net/join_ticket.h"
#include "platform/net/server_core.h"

namespace platform::net {

namespace {
constexpr std::string_view noOpenRoom = "no open room with space";
// A seat the directory gave that was gone on arrival is asked for again, this many times in all.
constexpr int claimTriesPerJoin = 3;

std::string codeRoomFull(const std::string& code) { return concat("the room of code ", code, " is full"); }
}  // namespace

void ServerCore::pollDirectory() {
    if (directory) directory->poll();
}

// Relists every room at once, at the interval the directory asks for. The next time is set before
// the list is built, so calls inside that interval return straight away. Full rooms and rooms made
// for codes go in too; their counts and the forCode mark travel with them.
void ServerCore::renewListings() {
    if (!directory || clock < nextRenewal) return;
    nextRenewal = clock + directory->renewSeconds();
    std::vector<DirectoryRoom> listings;
    listings.reserve(rooms.size());
    for (const auto& [id, room] : rooms) listings.push_back(listing(*room));
    directory->renew(std::move(listings));
}

DirectoryRoom ServerCore::listing(const ServerRoom& room) const {
    return DirectoryRoom{.id = room.id(),
                         .players = int(room.members().size()),
                         .maxPlayers = room.maxPlayers(),
                         .forCode = room.forCode()};
}

// Starts every answer from the directory. The callbacks keep a PeerId rather than a Peer pointer
// because the connection may have gone while the answer was under way; a peer that is gone or
// closing gives null. Clearing awaitingDirectory here lets the peer ask for another join, so an
// answer handler must call this even when it goes on to refuse.
ServerCore::Peer* ServerCore::answeredPeer(PeerId id) {
    auto it = peers.find(id);
    if (it == peers.end() || it->second.closing) return nullptr;
    it->second.awaitingDirectory = false;
    return &it->second;
}

// Asks the directory for a seat in any open room and leaves the rest to randomClaimed. With no
// directory, or one that is not available, the search covers this server's own rooms instead.
void ServerCore::joinRandomly(Peer& peer, TicketRequest request, int maxPlayers) {
    if (!directory || !directory->available()) return joinHere(peer, request, maxPlayers);
    // The room a join-or-create would make is offered with the claim, so that it is listed in
    // the same step that found no room: the next joiner on any node finds it.
    std::optional<DirectoryRoom> offer;
    // The id is drawn from nextRoomId before it is known whether a room is needed, so an offer
    // that is not taken up leaves a gap in the ids. The count of 1 already stands for the joiner.
    // No offer is made when this server may not create a room.
    if (request == TicketRequest::JoinOrCreate && mayCreate(nullptr, maxPlayers))
        offer = DirectoryRoom{.id = nextRoomId++,
                              .players = 1,
                              .maxPlayers = maxPlayers == 0 ? limits::playersPerRoom : maxPlayers,
                              .forCode = false};
    // Set before the claim is made: should the directory answer from inside the call, answeredPeer
    // clears the flag afterwards, and it does not stay set for good.
    peer.awaitingDirectory = true;
    PeerId id = peer.id;
    directory->claimRandom(offer, [this, id, request, maxPlayers](const DirectoryClaim& c) {
        randomClaimed(id, request, maxPlayers, c);
    });
}

void ServerCore::joinHere(Peer& peer, TicketRequest request, int maxPlayers) {
    if (ServerRoom* room = openRoom()) return join(peer, *room);
    // Both cases end the same way for a join-or-create, with a room made here; the refusal code
    // tells a client that really found nothing from one whose search could not reach the other
    // servers.
    if (!directory)
        return noRoomFound(peer, request, maxPlayers, RefusalCode::NoOpenRoom, std::string(noOpenRoom));
    noRoomFound(peer, request, maxPlayers, RefusalCode::DirectoryUnavailable,
                "no open room on this server, and the room directory cannot be reached to search the others; "
                "try again shortly");
}

void ServerCore::noRoomFound(Peer& peer, TicketRequest request, int maxPlayers, RefusalCode code,
                             std::string reason) {
    // The failure is sent even when a room is made next, and before it, so a join-or-create client
    // hears first that no room was found and then how the creation went.
    sendTo(peer.id, JoinRandomFailed{.code = code, .reason = std::move(reason)});
    if (request == TicketRequest::JoinOrCreate) createRoom(peer, maxPlayers);
}

void ServerCore::randomClaimed(PeerId id, TicketRequest request, int maxPlayers, const DirectoryClaim& c) {
    Peer* peer = answeredPeer(id);
    switch (c.outcome) {
        // The directory has already counted this joiner in the room. The room may have filled or
        // closed since, or the peer left, so everything is checked again before the seat is taken.
        case DirectoryClaim::Outcome::Here: {
            ServerRoom* room = findRoom(c.roomId);
            if (peer && !peer->room && room && room->hasSpace() && !room->forCode())
                return join(*peer, *room);
            // Hands back the seat the claim counted; otherwise the directory would go on showing
            // one player more than the room holds.
            directory->playersChanged(c.roomId, -1);
            if (!peer) return;
            // With a limit of 3 and a count starting at 0, the first and second lost seats bring
            // the count to 1 and 2 and ask again; the third brings it to 3 and the join is
            // refused.
            if (++peer->claimTries < claimTriesPerJoin) return joinRandomly(*peer, request, maxPlayers);
            return noRoomFound(*peer, request, maxPlayers, RefusalCode::NoOpenRoom, std::string(noOpenRoom));
        }
        case DirectoryClaim::Outcome::Elsewhere:
            if (peer && !redirect(*peer, c))
                noRoomFound(*peer, request, maxPlayers, RefusalCode::NoOpenRoom, std::string(noOpenRoom));
            return;
        case DirectoryClaim::Outcome::Created:
            // The directory lists the offered room already, though it does not exist here yet.
            // Other rooms may have been made while the claim was under way, so mayCreate is asked
            // again, and a room that cannot be made is taken off the list before anyone is sent to
            // it.
            if (!peer || peer->room || !mayCreate(nullptr, maxPlayers)) {
                directory->roomClosed(c.roomId);
                if (peer)
                    noRoomFound(*peer, TicketRequest::JoinOrCreate, maxPlayers, RefusalCode::NoOpenRoom,
                                std::string(noOpenRoom));
                return;
            }
            // The same message noRoomFound sends before creating, so the client sees one sequence
            // whether the room was offered to the directory or made without it.
            sendTo(peer->id,
                   JoinRandomFailed{.code = RefusalCode::NoOpenRoom, .reason = std::string(noOpenRoom)});
            addRoom(*peer, c.roomId, maxPlayers == 0 ? limits::playersPerRoom : maxPlayers);
            return;
        // Reached when there was no offer to take up. A join-or-create still passes through
        // createRoom, which then answers the client.
        case DirectoryClaim::Outcome::NoRoom:
            if (peer)
                noRoomFound(*peer, request, maxPlayers, RefusalCode::NoOpenRoom, std::string(noOpenRoom));
            return;
        default:
            if (log) log(concat("Room directory: a random join was placed on this server alone: ", c.error));
            if (peer) joinHere(*peer, request, maxPlayers);
            return;
    }
}

// Sends the client to the node that holds its seat. The message is encoded first to learn whether
// the address fits the protocol; on false nothing has been sent, so the caller still owes the peer
// an answer.
bool ServerCore::redirect(Peer& peer, const DirectoryClaim& claim) {
    Encoded e = encode(Redirect{.address = claim.address, .ticket = claim.ticket});
    if (claim.address.empty() || !e.error.empty()) {
        if (log)
            log(concat("Room directory: a room's node has an address no client can be sent to: \"",
                       claim.address, "\""));
        return false;
    }
    output.send(peer.id, e.bytes, Channel::Reliable);
    return true;
}

void ServerCore::codeClaimed(PeerId id, const std::string& code, const DirectoryClaim& c) {
    Peer* peer = answeredPeer(id);
    // Dereferences peer, so each use below checks it first. It also reports the address to
    // codeFailed; the fallback to joinCodeHere does not pass through here, so a directory that
    // fails is not held against the player at this point.
    auto refuse = [&](RefusalCode refusal, std::string reason) {
        codeFailed(peer->address);
        sendTo(peer->id, JoinByCodeFailed{.code = refusal, .reason = std::move(reason)});
    };
    switch (c.outcome) {
        case DirectoryClaim::Outcome::Here: {
            ServerRoom* room = findRoom(c.roomId);
            // Unlike a random join, a room made for a code is welcome here, and a lost seat is not
            // asked for again, since the code names one room.
            if (peer && !peer->room && room && room->hasSpace()) return join(*peer, *room);
            directory->playersChanged(c.roomId, -1);
            if (peer) refuse(RefusalCode::RoomFull, codeRoomFull(code));
            return;
        }
        case DirectoryClaim::Outcome::Elsewhere:
            if (peer && !redirect(*peer, c)) refuse(RefusalCode::RoomFull, codeRoomFull(code));
            return;
        case DirectoryClaim::Outcome::NoSuchCode:
            if (peer)
                refuse(RefusalCode::NoSuchCode,
                       concat("no room has the code ", code, "; check it with your friend"));
            return;
        case DirectoryClaim::Outcome::RoomFull:
            if (peer) refuse(RefusalCode::RoomFull, codeRoomFull(code));
            return;
        case DirectoryClaim::Outcome::CodeEnded:
            if (!peer) return;
            // This node's own codes keep the exact reason.
            if (auto ended = endedCodes.find(code); ended != endedCodes.end())
                return refuse(ended->second.code, ended->second.reason);
            // A code that ended because its room filled is still answered as full; other reasons
            // from the directory are told as expired or closed.
            if (c.ended == RefusalCode::RoomFull) return refuse(RefusalCode::RoomFull, codeRoomFull(code));
            return refuse(RefusalCode::CodeExpired, concat("the code ", code,
                                                           " has expired or its room has closed; ask your "
                                                           "friend for a new one"));
        default:
            if (log) log(concat("Room directory: a room code was looked up on this server alone: ", c.error));
            if (peer) joinCodeHere(*peer, code);
            return;
    }
}

// Has the directory accept the code before any room exists, and makes the room in the callback
// once it is listed. That way no code is given out that another node also holds.
void ServerCore::listCodeRoom(Peer& peer, int maxPlayers, int attempt) {
    std::string code = freshCode();
    if (code.empty()) {
        if (log) log("No free room code found: a room for a friend was refused");
        return sendTo(peer.id, CreateRoomFailed{.code = RefusalCode::TooManyRooms,
                                                .reason = "no free room code; try again"});
    }
    std::uint32_t roomId = nextRoomId++;
    // A size of 0 asks for the largest room. The callback keeps both values: capacity for the room
    // itself, maxPlayers to pass on unchanged when another code is drawn.
    int capacity = maxPlayers == 0 ? limits::playersPerRoom : maxPlayers;
    peer.awaitingDirectory = true;
    PeerId id = peer.id;
    directory->registerCodeRoom(
        DirectoryRoom{.id = roomId, .players = 1, .maxPlayers = capacity, .forCode = true}, code,
        config.roomCodeSeconds,
        [this, id, roomId, capacity, code, maxPlayers, attempt](bool listed, std::string error) {
            Peer* peer = answeredPeer(id);
            if (listed) {
                // The peer left or got into a room in the meantime. Listing and code were
                // registered together, so both are withdrawn; otherwise the code would lead to a
                // room that was never made.
                if (!peer || peer->room) {
                    directory->roomClosed(roomId);
                    directory->codeEnded(code, RefusalCode::CodeExpired, config.roomCodeSeconds);
                    return;
                }
                makeCodeRoom(*peer, addRoom(*peer, roomId, capacity), code);
                return;
            }
            if (!peer) return;
            // Another node holds the code, or held it lately: draw another.
            if (error.empty() && attempt < 8) return listCodeRoom(*peer, maxPlayers, attempt + 1);
            if (error.empty()) {
                if (log) log("No free room code found across the servers: a room for a friend was refused");
                return sendTo(peer->id, CreateRoomFailed{.code = RefusalCode::TooManyRooms,
                                                         .reason = "no free room code; try again"});
            }
            if (log) log(concat("Room directory: a room for a friend was refused: ", error));
            sendTo(peer->id,
                   CreateRoomFailed{.code = RefusalCode::DirectoryUnavailable,
                                    .reason = "the room directory cannot be reached, so no code unique "
                                              "across the servers can be given; try again shortly"});
        });
}

// Checks what the client did wrong before asking the directory. A join sent at the wrong time is a
// fault with no answer, while the later refusals also send one, so that the client is not left
// waiting.
void ServerCore::handle(Peer& peer, const JoinByTicket& m) {
    if (peer.room) return fault(peer, "JoinByTicket while in a room");
    if (peer.awaitingDirectory) return fault(peer, "JoinByTicket while another join is under way");
    if (!directory) {
        fault(peer, "JoinByTicket on a server without a room directory");
        return ticketRefused(peer, m, RefusalCode::BadTicket,
                             "this server takes no join tickets; join again");
    }
    if (!JoinTicket::isValid(m.ticket)) {
        fault(peer, "JoinByTicket with a ticket that is not 32 hexadecimal digits");
        return ticketRefused(peer, m, RefusalCode::BadRequest, "a join ticket is 32 hexadecimal digits");
    }
    if (!directory->available())
        return ticketRefused(
            peer, m, RefusalCode::DirectoryUnavailable,
            "the room directory cannot be reached to check the join ticket; try again shortly");
    peer.awaitingDirectory = true;
    PeerId id = peer.id;
    // The message is copied into the callback, since the answer may come after the caller's
    // reference has ended and ticketRefused needs the request in it.
    directory->useTicket(m.ticket, [this, id, m](const TicketUse& use) { ticketUsed(id, m, use); });
}

void ServerCore::ticketUsed(PeerId id, const JoinByTicket& m, const TicketUse& use) {
    Peer* peer = answeredPeer(id);
    switch (use.outcome) {
        // The ticket's seat is already counted, so it is either filled or handed back, as in
        // randomClaimed. The room may be one made for a code, so forCode is not checked.
        case TicketUse::Outcome::Seat: {
            ServerRoom* room = findRoom(use.roomId);
            if (peer && !peer->room && room && room->hasSpace()) return join(*peer, *room);
            directory->playersChanged(use.roomId, -1);
            if (peer)
                ticketRefused(*peer, m, RefusalCode::RoomFull,
                              "the room filled before you arrived; join again");
            return;
        }
        case TicketUse::Outcome::Unknown:
        case TicketUse::Outcome::OtherNode:
            if (!peer) return;
            fault(*peer, "JoinByTicket with a ticket this server never issued, or one spent or run out");
            return ticketRefused(
                *peer, m, RefusalCode::BadTicket,
                "the join ticket is not valid here: spent, run out or never issued; join again");
        case TicketUse::Outcome::RoomGone:
            if (peer)
                ticketRefused(*peer, m, RefusalCode::NoOpenRoom,
                              "the room closed before you arrived; join again");
            return;
        default:
            if (log) log(concat("Room directory: a join ticket could not be checked: ", use.error));
            if (peer)
                ticketRefused(
                    *peer, m, RefusalCode::DirectoryUnavailable,
                    "the room directory cannot be reached to check the join ticket; try again shortly");
            return;
    }
}

// Answers in the form of the request that led to the ticket, so the client gets the failure it is
// waiting for. A join-or-create goes on to noRoomFound and gets a room here instead of being
// turned away.
void ServerCore::ticketRefused(Peer& peer, const JoinByTicket& m, RefusalCode code, std::string reason) {
    switch (m.request) {
        case TicketRequest::JoinByCode:
            return sendTo(peer.id, JoinByCodeFailed{.code = code, .reason = std::move(reason)});
        case TicketRequest::JoinOrCreate:
            return noRoomFound(peer, m.request, m.maxPlayers, code, std::move(reason));
        case TicketRequest::JoinRandom:
            return sendTo(peer.id, JoinRandomFailed{.code = code, .reason = std::move(reason)});
    }
}

}  // namespace platform::net
