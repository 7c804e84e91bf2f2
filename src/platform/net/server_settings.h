#pragma once

#include <string>

namespace platform::net {

struct ServerSettings {
    int maxRooms = 1024;
    int maxPeers = 256;
    // Clients that connect with another game version are refused; empty accepts any.
    std::string gameVersion = "1";
    // Faults logged per connection before the rest of that connection's faults go unlogged.
    int loggedFaultsPerPeer = 20;
    // A connection that acknowledges nothing for this long is gone: its player leaves the room.
    int peerTimeoutMs = 4000;
    // Cached instantiations one room may hold; more are refused.
    int cachedInstantiationsPerRoom = 20000;
};

}  // namespace platform::net
