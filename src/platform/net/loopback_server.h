#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/client_connection.h"
#include "platform/net/server_core.h"
#include "platform/net/server_settings.h"

namespace platform::net {

// A room server in the same process, for tests and benchmarks: every connection it opens delivers
// at once, in order, on the calling thread, so Apps stepped frame by frame see the same traffic
// every run. The server's log lines go to log().
class LoopbackServer {
public:
    explicit LoopbackServer(ServerSettings settings = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Opens a connection; Connected is reported at its first poll.
    std::unique_ptr<ClientConnection> connect();
    // For Service::setConnector.
    std::function<std::unique_ptr<ClientConnection>()> connector();

    const ServerCore& core() const;
    Log& log();
    // Connections opened so far; `index` below counts them from 0 in opening order.
    int connectionCount() const;
    // Bytes the server receives as if connection `index` had sent them.
    void sendFromClient(int index, std::vector<std::uint8_t> bytes);
    // Bytes connection `index` receives as if the server had sent them.
    void sendToClient(int index, std::vector<std::uint8_t> bytes);
    // Both ends see connection `index` drop, as after a timeout.
    void timeOut(int index);

private:
    struct Hub;
    class Connection;
    static std::unique_ptr<ClientConnection> open(const std::shared_ptr<Hub>& hub);
    std::shared_ptr<Hub> hub;
};

}  // namespace platform::net
