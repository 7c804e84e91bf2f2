/*
 * Tests a UDP proxy that loses, repeats, delays or silences datagrams, first with bare sockets and
 * then as a separate program between a real server and two game devices. The socket tests send
 * single bytes, so each datagram can be told apart by its value and its sender's port. In the
 * process test the addresses chain: the server's goes to the proxy and the proxy's to the devices,
 * which fixes the order in which they start.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "listening_process.h"
#include "net_rig.h"
#include "udp_fault_proxy.h"
#include "test_paths.h"

namespace test {
namespace {

using platform::Value;
using platform::net::NetworkView;
using platform::net::RpcTarget;
using ::testing::ElementsAre;

// A UDP socket on 127.0.0.1 with a free port.
class UdpEnd {
public:
    // The address is zeroed, so the bind asks for port 0 and the system picks a free one;
    // getsockname then reads back which. Address and port travel in network byte order, hence
    // htonl and ntohs.
    UdpEnd() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~UdpEnd() { close(fd); }
    void sendTo(std::uint16_t to, std::uint8_t byte) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(to);
        sendto(fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Everything that arrives within `ms`, with the port each came from.
    std::vector<std::pair<std::uint8_t, std::uint16_t>> receive(int ms) {
        std::vector<std::pair<std::uint8_t, std::uint16_t>> got;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Collects until the time is up, not until the first datagram, so a call always costs
        // about the full `ms`. That is what lets the tests claim that nothing more arrived, such
        // as a duplicate. The time left is recomputed each round, so steady traffic cannot stretch
        // the wait.
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return got;
            std::uint8_t byte = 0;
            sockaddr_in from{};
            socklen_t n = sizeof from;
            if (recvfrom(fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &n) == 1)
                got.emplace_back(byte, ntohs(from.sin_port));
        }
    }

    int fd = -1;
    std::uint16_t port = 0;
};

// `up` applies from clients to the target and `down` to the answers. The fixed seed keeps the
// random choices of the proxy from changing between runs. Returns null, with a failure already
// recorded, when the proxy cannot open; callers assert on it before use.
std::unique_ptr<UdpFaultProxy> proxyTo(std::uint16_t target, platform::net::LinkFaults up,
                                       platform::net::LinkFaults down = {}) {
    std::string error;
    auto proxy = UdpFaultProxy::open({.targetPort = target, .up = up, .down = down, .seed = 5}, error);
    EXPECT_TRUE(proxy) << error;
    if (proxy) proxy->start();
    return proxy;
}

TEST(UdpFaultProxy, ForwardsBothWaysAndKeepsClientsApart) {
    UdpEnd server, ann, bob;
    auto proxy = proxyTo(server.port, {});
    ASSERT_TRUE(proxy);
    ann.sendTo(proxy->port(), 1);
    bob.sendTo(proxy->port(), 2);
    auto got = server.receive(300);
    ASSERT_EQ(got.size(), 2u);
    // Each client has a port of its own at the server; answers go back to the right one.
    EXPECT_NE(got[0].second, got[1].second);
    // The server answers to the port each byte came from, adding 10, so ann's 1 must return as 11
    // and bob's 2 as 12 whichever arrived first. Both see the answer coming from the proxy's own
    // port, the one they sent to.
    for (auto [byte, from] : got) server.sendTo(from, std::uint8_t(byte + 10));
    EXPECT_THAT(ann.receive(300), ElementsAre(std::pair<std::uint8_t, std::uint16_t>(11, proxy->port())));
    EXPECT_THAT(bob.receive(300), ElementsAre(std::pair<std::uint8_t, std::uint16_t>(12, proxy->port())));
}

TEST(UdpFaultProxy, LosesDuplicatesAndSilencesPerDirection) {
    UdpEnd server, ann;
    auto proxy = proxyTo(server.port, {.loss = 0.5}, {.duplicate = 1.0});
    ASSERT_TRUE(proxy);
    for (int i = 0; i < 100; ++i) ann.sendTo(proxy->port(), std::uint8_t(i));
    auto got = server.receive(400);
    // Read after the 400 ms wait, when the proxy has handled the whole burst. If received is below
    // 100, the datagrams went missing before the proxy and the sums below would mean nothing.
    auto counts = proxy->counts();
    EXPECT_EQ(counts.received, 100u);
    EXPECT_EQ(got.size(), 100u - counts.dropped);
    // With 100 datagrams at a loss of 0.5 the expected count is 50 with a standard deviation of 5,
    // so 20 either way is four deviations.
    EXPECT_NEAR(double(got.size()), 50.0, 20.0);
    server.sendTo(got.at(0).second, 7);
    // One answer was sent, and a duplicate chance of 1.0 downwards makes it two.
    EXPECT_EQ(ann.receive(300).size(), 2u);

    // Silence has to hold in both directions, so each side sends once and neither may receive.
    proxy->setSilent(true);
    ann.sendTo(proxy->port(), 1);
    server.sendTo(got.at(0).second, 8);
    EXPECT_TRUE(server.receive(200).empty());
    EXPECT_TRUE(ann.receive(100).empty());
}

TEST(UdpFaultProxy, HoldsDatagramsForTheDelay) {
    UdpEnd server, ann;
    auto proxy = proxyTo(server.port, {.delayMs = 150});
    ASSERT_TRUE(proxy);
    ann.sendTo(proxy->port(), 1);
    // 100 ms is well short of the 150 ms delay, so an early arrival shows here. The second wait
    // then leaves ample time for the datagram and would also reveal a repeated one.
    EXPECT_TRUE(server.receive(100).empty());
    EXPECT_EQ(server.receive(1000).size(), 1u);
}

std::filesystem::path serverExecutable() {
    return std::filesystem::path(RAMPARTS_EXECUTABLE).parent_path().parent_path() / "ramparts-server" /
           "ramparts-server";
}

bool stepUntil(std::vector<Device*> devices, const std::function<bool()>& done, int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        for (Device* d : devices) d->app->tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// With 5 in 100 datagrams lost and a delay that varies by the jitter, the calls must still arrive
// complete, once each and in order. The network layer has to hide the faults by resending and
// reordering.
TEST(FaultProxyProcess, TwoDevicesMeetThroughTheProxyExecutable) {
    ListeningProcess server(serverExecutable(), {"--port", "0", "--bind", "127.0.0.1"});
    ASSERT_FALSE(server.address().empty());
    ListeningProcess proxy(RAMPARTS_FAULT_PROXY,
                           {"--listen", "0", "--target", server.address(), "--loss", "0.05", "--delay-ms",
                            "100", "--jitter-ms", "20", "--seed", "3"});
    ASSERT_FALSE(proxy.address().empty());
    NetContent content;
    Device ann = makeDevice(netOptions(content.root, proxy.address()), "ann");
    Device bob = makeDevice(netOptions(content.root, proxy.address()), "bob");
    std::vector<Device*> both{&ann, &bob};
    ann.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().connected(); }));
    ann.net().createRoom({.maxPlayers = 2});
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().inRoom(); }));
    auto token = ann.net().instantiate("Token", {}, {});
    int id = token->getComponent<NetworkView>()->id();
    bob.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return bob.net().connected(); }));
    bob.net().joinRandomRoom();
    ASSERT_TRUE(stepUntil(both, [&] { return bob.probe(id) != nullptr; }));
    // The target is Others, so the three calls have to cross the proxy twice: up to the server and
    // down to bob.
    for (int i = 1; i <= 3; ++i) ann.net().findView(id)->rpc("Hit", RpcTarget::Others, {Value(i)});
    ASSERT_TRUE(stepUntil(both, [&] { return bob.probe(id)->events.size() == 3; }));
    EXPECT_THAT(bob.probe(id)->events, ElementsAre("Hit 1", "Hit 2", "Hit 3"));
}

}  // namespace
}  // namespace test
