#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace platform::net {

// A room of this node as the directory lists it.
struct DirectoryRoom {
    std::uint32_t id = 0;
    int players = 0;
    int maxPlayers = 0;
    // Only a player with its code may join; never one a random join lands in.
    bool forCode = false;
};

// The answer to a claim: a seat taken for one joiner in a room of some node, or why none was.
struct DirectoryClaim {
    enum class Outcome {
        // A seat in this node's room `roomId`, already counted in the directory.
        Here,
        // A seat in a room of the node at `address`, held for the holder of `ticket`.
        Elsewhere,
        // No open room anywhere: the room offered with the claim was registered as `roomId`.
        Created,
        // No open room anywhere, and nothing was created.
        NoRoom,
        // Code claims: the code is unknown, has ended (`ended` says why), or its room is full.
        NoSuchCode,
        CodeEnded,
        RoomFull,
        // The directory could not be asked; `error` says why.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    std::uint32_t roomId = 0;
    std::string address;
    std::string ticket;
    RefusalCode ended = RefusalCode::CodeExpired;
    std::string error;
};

// The answer to a ticket handed in on this node.
struct TicketUse {
    enum class Outcome {
        // The ticket was good and is spent: its seat in room `roomId` is counted.
        Seat,
        // Never issued, spent already, or run out.
        Unknown,
        // Issued for another node.
        OtherNode,
        // Its room left the directory meanwhile.
        RoomGone,
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    std::uint32_t roomId = 0;
    std::string error;
};

// The list of rooms shared by several server nodes, so that a random join or a friend's code
// from any node finds a room on any node. Every claim of a seat is one atomic step in the
// directory, so that no two joiners are given one seat. Requests return at once; their answers
// run on the server's thread inside poll(), in the order they were asked. A directory that
// cannot be reached answers Failed, and available() turns false until it can be again.
class RoomDirectory {
public:
    using ClaimDone = std::function<void(const DirectoryClaim&)>;
    using TicketDone = std::function<void(const TicketUse&)>;
    using CodeDone = std::function<void(bool registered, std::string error)>;

    virtual ~RoomDirectory() = default;

    virtual void poll() = 0;
    virtual bool available() const = 0;

    // A seat in the oldest open room of this game version on any node. With `create`, and no
    // open room, that room of this node is registered (with its creator seated) in the same step,
    // so that two joiners on two nodes at once meet rather than each make a room.
    virtual void claimRandom(std::optional<DirectoryRoom> create, ClaimDone done) = 0;
    // A seat in the room of a friend's code.
    virtual void claimCode(const std::string& code, ClaimDone done) = 0;
    // Registers a code room with its code, if no node holds that code or held it within
    // `codeSeconds`; false (and no error) when the code is taken.
    virtual void registerCodeRoom(const DirectoryRoom& room, const std::string& code, double codeSeconds,
                                  CodeDone done) = 0;
    // Spends a ticket of a redirected joiner.
    virtual void useTicket(const std::string& ticket, TicketDone done) = 0;

    // What this node did by itself; sent in order, answered by nobody.
    virtual void roomCreated(const DirectoryRoom& room) = 0;
    // `delta` players: negative when players left, or when a seat claimed here went unused.
    virtual void playersChanged(std::uint32_t roomId, int delta) = 0;
    virtual void roomClosed(std::uint32_t roomId) = 0;
    // The code stops admitting joiners; a joiner who tries it within `codeSeconds` is told why.
    virtual void codeEnded(const std::string& code, RefusalCode why, double codeSeconds) = 0;
    // Every room this node holds, so that they stay listed; a room missing from the directory
    // (it ran out while the directory was away) is listed again with these counts.
    virtual void renew(std::vector<DirectoryRoom> rooms) = 0;
    // Seconds between renewals, well inside the listing's time-to-live.
    virtual double renewSeconds() const = 0;
};

}  // namespace platform::net
