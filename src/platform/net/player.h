#pragma once

#include <cstdint>
#include <string>

namespace platform::net {

// A player in the current room, as this device knows it.
struct Player {
    // Unique within the room, counting up from 1 in joining order; never reused there.
    std::int32_t actorNumber = 0;
    std::string nickName;
    bool isLocal = false;
    bool isMasterClient = false;
};

}  // namespace platform::net
