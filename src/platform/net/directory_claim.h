#pragma once

#include <cstdint>
#include <string>

#include "platform/net/protocol.h"

namespace platform::net {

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

}  // namespace platform::net
