#pragma once

#include <string>
#include <string_view>

namespace platform::directory {

// The Lua scripts that change the room directory in Redis. Each runs as one atomic step, so a seat
// is counted, and a ticket for it made, before any other node can look at the room.
//
// Keys: rp:node:NODE (hash: address, version), rp:room:NODE:ID (hash: node, address, id, players,
// max, kind "random" or "code", version, open 0/1, seq), rp:room:NODE:ID:held (set of the tickets
// holding a seat in it), rp:open:VERSION (sorted set of room keys that random joins may take,
// oldest first), rp:ticket:TICKET (hash: room, node, id), rp:code:CODE (the room key, or
// "ended:N" with N the refusal code), rp:seq (the counter that orders rooms). Rooms, their held
// sets and nodes carry the listing's time-to-live, renewed by their node; a ticket its own.
class DirectoryScripts {
public:
    // ARGV: version, node, ticket, ticket ms, ttl ms, create (0/1), id, max, address.
    // Reply: {"here", id} | {"elsewhere", address, id} | {"created", id} | {"none"}.
    static std::string claimRandom();
    // ARGV: code, node, ticket, ticket ms, ttl ms.
    // Reply: as claimRandom, or {"nocode"} | {"ended", refusal code} | {"full"}.
    static std::string claimCode();
    // ARGV: code, code ms, node, address, id, max, version, ttl ms. Reply: 1, or 0 if the code is taken.
    static std::string registerCodeRoom();
    // ARGV: ticket, node. Reply: {"seat", id} | {"unknown"} | {"other"} | {"gone"}.
    static std::string useTicket();
    // ARGV: node, address, version, ttl ms, id, players, max, kind. Lists the room with these counts.
    static std::string publishRoom();
    // ARGV: room key, delta.
    static std::string playersChanged();
    // ARGV: room key.
    static std::string roomClosed();
    // ARGV: code, the start of this node's room keys, refusal code, ms. Another node's later use of
    // the code is left be.
    static std::string codeEnded();
    // ARGV: node, address, version, ttl ms, full (0/1), then id, players, max, kind per room.
    static std::string renew();

private:
    static std::string withHelpers(std::string_view body);
};

}  // namespace platform::directory
