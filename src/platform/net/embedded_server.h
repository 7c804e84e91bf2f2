#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::net {

class EnetServer;

// A room server on 127.0.0.1 inside the game, on a thread of its own, so that two copies of the
// game on one machine find each other with no set-up. Its log lines are collected for the main
// thread to take.
class EmbeddedServer {
public:
    // Null with `error` set when the port is taken (often by another copy's embedded server, which
    // then serves this one too).
    static std::unique_ptr<EmbeddedServer> start(std::uint16_t port, std::string gameVersion,
                                                 std::string& error);
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    std::uint16_t port() const { return boundPort; }
    // Log lines written since the last call; safe from the main thread.
    std::vector<std::string> takeLog();

private:
    EmbeddedServer() = default;
    void run();

    std::unique_ptr<EnetServer> server;
    std::uint16_t boundPort = 0;
    std::atomic<bool> stopping{false};
    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::thread worker;
};

}  // namespace platform::net
