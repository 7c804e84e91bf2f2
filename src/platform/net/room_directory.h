#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/directory_claim.h"
#include "platform/net/directory_room.h"
#include "platform/net/protocol.h"
#include "platform/net/ticket_use.h"

namespace platform::net {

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
