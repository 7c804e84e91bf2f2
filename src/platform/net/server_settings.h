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
    // A connection that has not said Hello within this many seconds is closed: ENet's keep-alives
    // would otherwise let a silent connection hold its slot for good.
    double helloSeconds = 5;
    // Connections held at once from one address; more are refused. Players behind one router
    // share an address, so this is well above one household.
    int maxPeersPerAddress = 16;
};

}  // namespace platform::net
