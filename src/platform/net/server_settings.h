#pragma once

#include <string>

namespace platform::net {

struct ServerSettings {
    int maxRooms = 1024;
    // What one server core carries with room to spare at the duel's rates.
    int maxPeers = 200;
    // Clients that connect with another game version are refused; empty accepts any.
    std::string gameVersion = "1";
    // Faults logged per connection before the rest of that connection's faults go unlogged.
    int loggedFaultsPerPeer = 20;
    // A connection that acknowledges nothing for this long is gone: its player leaves the room.
    int peerTimeoutMs = 4000;
    // Network objects alive at once in one room (instantiated and not yet destroyed): a duel's
    // units and effects come to about 2,000. More are refused, and the sender told so that its own
    // copy goes too.
    int objectsPerRoom = 5000;
    // A connection that has not said Hello within this many seconds is closed: ENet's keep-alives
    // would otherwise let a silent connection hold its slot for good.
    double helloSeconds = 5;
    // Connections held at once from one address; more are refused. Players behind one router
    // share an address, so this is well above one household.
    int maxPeersPerAddress = 16;
    // Messages one connection may send a second on average, and at once. Past that a state stream
    // is dropped (the next one stands in for it) and anything else closes the connection, since a
    // dropped call or instantiation would leave the devices of its room disagreeing. 0: no limit.
    double messagesPerSecond = 600;
    double messageBurst = 1200;
    // A friend's room code admits a joiner for this long after the room was made, at most.
    double roomCodeSeconds = 600;
    // Codes that admitted nobody, tried from one address a minute on average (and at once); past
    // that every try is refused for a while, so the codes of strangers' rooms cannot be guessed
    // by trying them all. 0: no limit.
    double wrongCodesPerMinute = 10;
};

}  // namespace platform::net
