#pragma once

#include <vector>

#include "platform/core/value_range.h"

namespace platform {

// Who may run an operation on another device's copy of a networked object: any player of the
// room, the player who owns the object (the master client for an object placed in a scene), or
// the master client.
enum class RemoteCaller { AnyPeer, Owner, MasterClient };

// What makes an operation callable from the network: the callers it accepts and the range of each
// argument, in parameter order. Operations without one are refused to every remote caller.
struct RemoteCallRule {
    RemoteCaller from = RemoteCaller::Owner;
    std::vector<ValueRange> arguments;
};

}  // namespace platform
