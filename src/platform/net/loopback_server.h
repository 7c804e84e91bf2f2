#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/client_connection.h"
#include "platform/net/link_faults.h"
#include "platform/net/server_core.h"
#include "platform/net/server_settings.h"

namespace platform::net {

// A room server in the same process, for tests and benchmarks: every connection it opens delivers
// at once, in order, on the calling thread, so Apps stepped frame by frame see the same traffic
// every run. With faults set, traffic instead goes through a seeded FaultModel per connection and
// direction (delay, jitter and silence on everything; loss, reordering and duplication on the
// sequenced channel only, since reliability is the real transport's job) and arrives as advance()
// moves the loopback's clock. The server's log lines go to log().
class LoopbackServer {
public:
    explicit LoopbackServer(ServerSettings settings = {});
    // Faults for connections opened from now on, both directions; `seed` makes each run the same.
    void setFaults(const LinkFaults& faults, std::uint64_t seed = 1);
    // Moves the loopback's clock on by `seconds` and delivers what has become due. Tests call it
    // once per frame step.
    void advance(double seconds);
    // Seconds the loopback's clock has been moved on.
    double now() const;
    // Connection `index` goes silent both ways (nothing gets through, as on a dead link), or back.
    void silence(int index, bool on);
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
