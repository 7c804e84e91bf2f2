#pragma once

#include <cstdint>
#include <string>

namespace platform::net {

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

}  // namespace platform::net
