#pragma once

// A UDP proxy for tests over real sockets: it stands between clients and a server on 127.0.0.1 and
// does to the datagrams of each direction what a bad network would (loss, delay with jitter,
// reordering, duplication, silence), decided by a seeded FaultModel.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/link_faults.h"

namespace test {

struct ProxySettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t listenPort = 0;  // 0: any free port; port() tells which
    std::string targetAddress = "127.0.0.1";
    std::uint16_t targetPort = 0;
    platform::net::LinkFaults up;    // client to server
    platform::net::LinkFaults down;  // server to client
    std::uint64_t seed = 1;
};

// Each client address gets a socket of its own towards the target, so one proxy serves several
// clients. Either run it on its own thread (start, stop) or drive it with service().
class UdpFaultProxy {
public:
    // Null with `error` set when a socket cannot be had or an address is not IPv4.
    static std::unique_ptr<UdpFaultProxy> open(const ProxySettings& settings, std::string& error);
    ~UdpFaultProxy();
    UdpFaultProxy(const UdpFaultProxy&) = delete;
    UdpFaultProxy& operator=(const UdpFaultProxy&) = delete;

    std::uint16_t port() const { return boundPort; }
    // Serves on a thread of its own until stop() or destruction.
    void start();
    void stop();
    // Waits up to `timeoutMs` for datagrams, takes them in and sends what is due. Not while started.
    void service(int timeoutMs);

    // Safe from any thread while it runs.
    void setFaults(const platform::net::LinkFaults& up, const platform::net::LinkFaults& down);
    void setSilent(bool silent);

    struct Counts {
        std::uint64_t received = 0;   // datagrams taken in, both directions
        std::uint64_t forwarded = 0;  // copies sent on
        std::uint64_t dropped = 0;    // lost or silenced
    };
    Counts counts() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Session;
    struct Pending {
        Clock::time_point due;
        std::uint64_t order = 0;
        int socket = -1;
        std::uint32_t toHost = 0;  // network order
        std::uint16_t toPort = 0;  // network order
        bool connected = false;    // the socket's own peer: no address needed
        std::vector<std::uint8_t> bytes;
    };

    UdpFaultProxy() = default;
    void take(int socket, Session* session);
    void schedule(bool up, int socket, std::uint32_t host, std::uint16_t port, bool connected,
                  std::vector<std::uint8_t> bytes);
    void sendDue();
    int waitMs(int timeoutMs) const;

    ProxySettings settings;
    int listenSocket = -1;
    std::uint16_t boundPort = 0;
    std::uint32_t targetHost = 0;
    std::uint16_t targetPortN = 0;
    std::vector<std::unique_ptr<Session>> sessions;
    std::vector<Pending> pending;
    std::uint64_t nextOrder = 0;

    mutable std::mutex mutex;  // the fault models and counts
    platform::net::FaultModel upModel;
    platform::net::FaultModel downModel;
    Counts tally;

    std::atomic<bool> stopping{false};
    std::thread worker;
};

}  // namespace test
