#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace platform::net {

struct ConnectionEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    std::vector<std::uint8_t> bytes;  // Received
    std::string reason;               // Disconnected
};

// The client's end of one connection to a room server. It starts connecting when it is made and
// reports Connected, or Disconnected with a reason, through poll. Owned and driven by the Service on
// the main thread.
class ClientConnection {
public:
    virtual ~ClientConnection() = default;
    // Appends what happened since the last poll, in order.
    virtual void poll(std::vector<ConnectionEvent>& out) = 0;
    virtual void send(std::span<const std::uint8_t> bytes, Channel channel) = 0;
    // Puts everything sent so far on the wire.
    virtual void flush() = 0;
    // Closes at once; nothing more is reported.
    virtual void close() = 0;
    // Seconds since anything at all (the transport's keepalives included) was last heard from the
    // server while connected; 0 before that.
    virtual double silence() const { return 0; }
};

}  // namespace platform::net
