#pragma once

#include <cstdint>
#include <span>

#include "platform/net/protocol.h"

namespace platform::net {

// A connection as the server core knows it; the transport hands them out and never reuses one.
using PeerId = std::uint32_t;

// Where the server core's messages go: ENet peers, or the loopback's in-process connections.
class ServerOutput {
public:
    virtual ~ServerOutput() = default;
    virtual void send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) = 0;
    // Closes the connection after what was already sent to it has gone out.
    virtual void disconnect(PeerId peer) = 0;
};

}  // namespace platform::net
