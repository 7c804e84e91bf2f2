#pragma once

// The room server of the duel's process tests: ramparts-server on a free port of 127.0.0.1, reached
// directly or through the fault proxy at 5% loss and 100 ms.

#include <optional>
#include <string>
#include <vector>

#include "listening_process.h"
#include "test_paths.h"

namespace duel::test {

class DuelRoomServer {
public:
    DuelRoomServer(bool badLink, int proxySeed) : server(RAMPARTS_SERVER, {"--port", "0", "--bind", "127.0.0.1"}) {
        if (server.address().empty()) {
            problem = "ramparts-server did not start";
            return;
        }
        if (!badLink) return;
        proxy.emplace(RAMPARTS_FAULT_PROXY,
                      std::vector<std::string>{"--listen", "0", "--bind", "127.0.0.1", "--target", server.address(),
                                               "--seed", std::to_string(proxySeed), "--loss", "0.05",
                                               "--delay-ms", "100"});
        if (proxy->address().empty()) problem = "ramparts-fault-proxy did not start";
    }

    // Where the games connect: the proxy when there is one.
    const std::string& address() const { return proxy ? proxy->address() : server.address(); }
    // Empty once both processes listen.
    std::string problem;

private:
    ::test::ListeningProcess server;
    std::optional<::test::ListeningProcess> proxy;
};

}  // namespace duel::test
