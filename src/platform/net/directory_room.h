#pragma once

#include <cstdint>

namespace platform::net {

// A room of this node as the directory lists it.
struct DirectoryRoom {
    std::uint32_t id = 0;
    int players = 0;
    int maxPlayers = 0;
    // Only a player with its code may join; never one a random join lands in.
    bool forCode = false;
};

}  // namespace platform::net
