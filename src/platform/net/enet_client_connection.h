#pragma once

#include <memory>
#include <string>

#include "platform/net/client_connection.h"
#include "platform/net/server_address.h"

namespace platform::net {

// A connection to a room server over ENet: channel 0 reliable and ordered, channel 1 sequenced.
class EnetClientConnection final : public ClientConnection {
public:
    // Starts connecting; a failure to start (no socket, a host that does not resolve) is reported as
    // Disconnected at the first poll.
    // `lostAfter`: the seconds of silence after which the Service ends the connection; ENet itself
    // gives up at twice that.
    explicit EnetClientConnection(const ServerAddress& address, double lostAfter = 4.5);
    ~EnetClientConnection() override;

    void poll(std::vector<ConnectionEvent>& out) override;
    void send(std::span<const std::uint8_t> bytes, Channel channel) override;
    void flush() override;
    void close() override;
    double silence() const override;

private:
    struct Enet;
    std::unique_ptr<Enet> enet;
    std::string failure;
    std::string addressText;
    bool connected = false;
};

}  // namespace platform::net
