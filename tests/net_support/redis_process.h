#pragma once

// A redis-server of a test's own on a free port of 127.0.0.1, with nothing written to disk,
// stopped when this goes.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace test {

class RedisProcess {
public:
    // Whether redis-server is installed; a test without it skips.
    static bool installed();

    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Up and answering connections.
    bool running() const { return pid > 0; }
    std::uint16_t port() const { return portNumber; }
    // "redis://127.0.0.1:PORT", as ramparts-server's --directory takes it.
    std::string url() const;
    // Ends it at once, as a crash or a lost machine would.
    void kill();

private:
    pid_t pid = -1;
    std::uint16_t portNumber = 0;
};

}  // namespace test
