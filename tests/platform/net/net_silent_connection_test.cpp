/*
 * Opens ENet connections that stay silent and checks that the room server caps them per address
 * and closes them at the Hello deadline, while a real player still gets in. In the socket tests
 * one thread runs everything: stepUntil() services server, crowd and player in turn, so nothing
 * moves outside it. open() has to come first, because the crowd and the player need the port it
 * was given. The ServerHello tests use NetRig instead, where a 2 s deadline costs about 120 steps
 * and no real waiting.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "net_rig.h"
#include "platform/net/enet_server.h"
#include "platform/net/message_codec.h"

namespace test {
namespace {

using platform::net::ClientState;
using platform::net::ConnectionEvent;
using platform::net::EnetServer;
using platform::net::ServerSettings;

// Connections that never say hello, all from one ENet host bound to `bindAddress`; ENet's
// keep-alives hold them open as long as the host is serviced.
class SilentCrowd {
public:
    // A failure on the way leaves `host` null; the methods below check for that, and startCrowd()
    // turns it into a test failure.
    SilentCrowd(const char* bindAddress, std::uint16_t serverPort, int count) {
        if (enet_initialize() != 0) return;
        // Zeroed, so the local port is 0 and the system picks a free one.
        ENetAddress local{};
        enet_address_set_host_ip(&local, bindAddress);
        host = enet_host_create(&local, std::size_t(count), platform::net::channelCount, 0, 0);
        if (!host) return;
        ENetAddress server{};
        enet_address_set_host_ip(&server, "127.0.0.1");
        server.port = serverPort;
        // This only starts the handshakes; they go on when service() is called.
        for (int i = 0; i < count; ++i) enet_host_connect(host, &server, platform::net::channelCount, 0);
    }
    ~SilentCrowd() {
        // The host has to be destroyed while ENet is still initialised.
        if (host) enet_host_destroy(host);
        enet_deinitialize();
    }
    // A copy would hold the same `host` pointer and destroy it a second time.
    SilentCrowd(const SilentCrowd&) = delete;
    SilentCrowd& operator=(const SilentCrowd&) = delete;

    void service() {
        ENetEvent e;
        // With a timeout of 0 the call does not wait, so the loop empties the queue and returns. A
        // received packet belongs to the caller and would leak if it were not destroyed.
        while (host && enet_host_service(host, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
    // Counts connections as this side sees them; handshakes still under way are left out.
    int held() const {
        int n = 0;
        for (std::size_t i = 0; host && i < host->peerCount; ++i)
            if (host->peers[i].state == ENET_PEER_STATE_CONNECTED) ++n;
        return n;
    }
    // The crowd keeps what the server took and stops knocking for the rest.
    void stopTrying() {
        for (std::size_t i = 0; host && i < host->peerCount; ++i) {
            ENetPeer& p = host->peers[i];
            // These are the two states of an unfinished handshake. Left alone, ENet would go on
            // resending the connects, and one of them could take a place that the deadline has
            // just freed for the player.
            if (p.state == ENET_PEER_STATE_CONNECTING || p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
                enet_peer_reset(&p);
        }
    }

    ENetHost* host = nullptr;
};

// The server library on a free port of 127.0.0.1, serviced from the test's own loop with the
// crowd and the player, in real time.
class SilentConnections : public ::testing::Test {
protected:
    void open(ServerSettings settings) {
        std::string error;
        // Port 0 lets the system choose, so tests running side by side do not collide; the real
        // number is read back with port().
        server = EnetServer::open("127.0.0.1", 0, std::move(settings),
                                  [this](std::string_view line) { log.write(line); }, error);
        ASSERT_TRUE(server) << error;
        address = "127.0.0.1:" + std::to_string(server->port());
    }
    // The deadline is real time, but each round gives the player's app 1/60 s and may last little
    // more than the 1 ms sleep, so the app's clock can run up to about sixteen times faster than
    // the real one.
    bool stepUntil(const std::function<bool()>& done, double seconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            server->service(0);
            if (crowd) crowd->service();
            if (player) player->app->tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Until the crowd holds as many connections as one address may.
    void startCrowd(const char* from, int count) {
        crowd = std::make_unique<SilentCrowd>(from, server->port(), count);
        ASSERT_TRUE(crowd->host) << "could not bind " << from;
        // 16 is the server's default cap per address, which neither test overrides. `count` must
        // be at least that, or the wait runs out.
        ASSERT_TRUE(stepUntil([&] { return crowd->held() >= 16; }));
    }
    void startPlayer() {
        player = std::make_unique<Device>(makeDevice(netOptions(content.root, address), "ann"));
        player->net().connect("1");
    }
    bool seated() { return player->net().inRoom(); }

    // Destruction runs upwards from the bottom: player and crowd go before the server, and the
    // server before the log that its callback writes to.
    NetContent content;
    platform::Log log;
    std::unique_ptr<EnetServer> server;
    std::string address;
    std::unique_ptr<SilentCrowd> crowd;
    std::unique_ptr<Device> player;
};

TEST_F(SilentConnections, ThreeHundredFromAnotherAddressLeaveRoomForAPlayerAtOnce) {
    // A deadline far away, so that only the cap per address can seat the player.
    open(ServerSettings{.helloSeconds = 600});
    startCrowd("127.0.0.2", 300);
    ASSERT_TRUE(stepUntil([&] { return log.contains("too many connections from 127.0.0.2 (at most 16)"); }));
    EXPECT_LE(crowd->held(), 17) << "the cap per address, and one more to be told so";

    startPlayer();
    // The condition also drives the player: whenever a round finds it at ConnectedToMaster it asks
    // for a room, so a failed attempt is repeated.
    ASSERT_TRUE(stepUntil([&] {
        if (player->net().state() == ClientState::ConnectedToMaster)
            player->net().joinRandomOrCreateRoom({.maxPlayers = 2});
        return seated();
    }));
    EXPECT_GE(crowd->held(), 16) << "the silent connections are still there";
    EXPECT_FALSE(log.contains("no Hello"));
}

TEST_F(SilentConnections, FromThePlayersOwnAddressTheyAreClosedAtTheHelloDeadline) {
    open(ServerSettings{.helloSeconds = 2});
    startCrowd("127.0.0.1", 300);
    crowd->stopTrying();

    // The player presses again whenever it is turned away, as a person at the menu would.
    startPlayer();
    std::string firstRefusal;
    ASSERT_TRUE(stepUntil([&] {
        platform::net::Service& net = player->net();
        if (net.state() == ClientState::Disconnected) {
            // `events` keeps every disconnection so far; the check for an empty string makes sure
            // that only the earliest is taken.
            for (const std::string& e : player->events())
                if (firstRefusal.empty() && e.starts_with("disconnected")) firstRefusal = e;
            net.connect("1");
        }
        if (net.state() == ClientState::ConnectedToMaster) net.joinRandomOrCreateRoom({.maxPlayers = 2});
        return seated();
    }));
    EXPECT_TRUE(log.contains("that said no Hello within 2 s"));
    EXPECT_EQ(crowd->held(), 0);
    // Turned away before the deadline, unless the machine was too slow to try before it.
    if (!firstRefusal.empty())
        EXPECT_NE(firstRefusal.find("too many connections from 127.0.0.1"), std::string::npos) << firstRefusal;
}

// The same rules on the loopback, where the clock is the test's.
TEST(ServerHello, AConnectionThatSaysNoHelloIsRefusedAtTheDeadlineAndAnotherStays) {
    NetRig rig(ServerSettings{.helloSeconds = 2});
    Device& ann = rig.add("ann");
    ann.net().connect("1");
    // Connects at the server without a Device, so there is no Service to send a Hello.
    auto silent = rig.server.connect();
    rig.step(60);
    std::vector<ConnectionEvent> events;
    silent->poll(events);
    ASSERT_EQ(events.size(), 1u) << "connected, and nothing more yet";
    // 60 + 61 = 121 frames, one more than the 120 that make 2 s, so the result does not hang on
    // how the sum of sixtieths rounds.
    rig.step(61);
    events.clear();
    silent->poll(events);
    // Their order matters: the message with the reason comes before the disconnection, so a client
    // can tell why it was closed.
    ASSERT_EQ(events.size(), 2u);
    auto refused = platform::net::decode(events[0].bytes);
    ASSERT_TRUE(refused.message);
    EXPECT_EQ(std::get<platform::net::Refused>(*refused.message).reason, "no Hello within 2 s of connecting");
    EXPECT_EQ(events[1].kind, ConnectionEvent::Kind::Disconnected);
    EXPECT_TRUE(rig.server.log().contains("Closed 1 connection that said no Hello within 2 s"));
    EXPECT_TRUE(ann.net().connected());
    EXPECT_EQ(rig.server.core().peerCount(), 1u);
}

TEST(ServerHello, ConnectionsOverTheCapOfOneAddressAreRefusedUntilOneGoes) {
    NetRig rig(ServerSettings{.maxPeersPerAddress = 2});
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    Device& cat = rig.add("cat");
    for (Device* d : {&ann, &bob, &cat}) d->net().connect("1");
    rig.step(5);
    EXPECT_TRUE(ann.net().connected());
    EXPECT_TRUE(bob.net().connected());
    ASSERT_FALSE(cat.events().empty());
    EXPECT_EQ(cat.events().back(),
              "disconnected: refused by the room server: too many connections from 127.0.0.1 (at most 2)");
    EXPECT_EQ(rig.server.log().lines().size(), 1u);

    ann.net().disconnect();
    // Gives the server time to see ann go; until then her connection still counts and cat would be
    // refused again.
    rig.step(2);
    cat.net().connect("1");
    EXPECT_TRUE(rig.stepUntil([&] { return cat.net().connected(); }));
}

}  // namespace
}  // namespace test
