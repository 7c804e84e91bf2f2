#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net_rig.h"
#include "platform/net/embedded_server.h"
#include "udp_fault_proxy.h"

namespace test {
namespace {

using platform::Value;
using platform::net::NetworkView;
using platform::net::RpcTarget;

bool has(const std::vector<std::string>& events, const std::string& start) {
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.starts_with(start); });
}

// ann and bob reach a room server on this machine each through a proxy of their own that loses a
// tenth of the datagrams, delays them 150 ± 50 ms and holds one in twenty back behind later ones.
class LossyLink : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        server = platform::net::EmbeddedServer::start(0, "1", error);
        ASSERT_TRUE(server) << error;
        platform::net::LinkFaults bad{.loss = 0.1, .delayMs = 150, .jitterMs = 50, .reorder = 0.05};
        for (std::uint64_t seed : {1, 2}) {
            proxies.push_back(UdpFaultProxy::open(
                {.targetPort = server->port(), .up = bad, .down = bad, .seed = seed}, error));
            ASSERT_TRUE(proxies.back()) << error;
            proxies.back()->start();
        }
        ann = makeDevice(netOptions(content.root, "127.0.0.1:" + std::to_string(proxies[0]->port())), "ann");
        bob = makeDevice(netOptions(content.root, "127.0.0.1:" + std::to_string(proxies[1]->port())), "bob");
        ann.net().connect("1");
        ASSERT_TRUE(stepUntil([&] { return ann.net().connected(); }));
        ann.net().createRoom({.maxPlayers = 2});
        ASSERT_TRUE(stepUntil([&] { return ann.net().inRoom(); }));
        id = ann.net().instantiate("Token", {}, {})->getComponent<NetworkView>()->id();
        bob.net().connect("1");
        ASSERT_TRUE(stepUntil([&] { return bob.net().connected(); }));
        bob.net().joinRandomRoom();
        ASSERT_TRUE(stepUntil([&] { return bob.probe(id) != nullptr; }));
    }
    // Frames at about their real pace, so that the App's clock and the network's agree; bounded.
    bool stepUntil(const std::function<bool()>& done, int seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void step() {
        ann.app->tick(1.0 / 60.0);
        bob.app->tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
    }

    std::unique_ptr<platform::net::EmbeddedServer> server;
    std::vector<std::unique_ptr<UdpFaultProxy>> proxies;
    NetContent content;
    Device ann;
    Device bob;
    int id = 0;
};

TEST_F(LossyLink, ReliableCallsArriveExactlyOnceAndInOrderAndStreamsCarryOn) {
    // This is about delivery, not drop detection: a stall of a busy test machine must not end the link.
    for (Device* d : {&ann, &bob}) d->net().setLinkTimeouts({.struggling = 3.0, .lost = 12.0});
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        ASSERT_NE(ann.probe(id), nullptr) << "the link was lost";
        ann.probe(id)->outgoing = {Value(i)};
        ann.net().findView(id)->rpc("Hit", RpcTarget::Others, {Value(i)});
        expected.push_back("Hit " + std::to_string(i));
        step();
        step();
    }
    // A link given up for lost takes the view with it: that is a failure to report, not a crash.
    ASSERT_TRUE(stepUntil([&] { return !bob.probe(id) || bob.probe(id)->events.size() >= expected.size(); }));
    for (int i = 0; i < 30; ++i) step();
    ASSERT_NE(bob.probe(id), nullptr) << "the link was lost";
    EXPECT_EQ(bob.probe(id)->events, expected);
    // About 20 writes at 10 a second; a lost or late one is simply skipped, never read out of turn.
    const auto& got = bob.probe(id)->incoming;
    EXPECT_GE(got.size(), 8u);
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_LE(got[i - 1][0].as<std::int32_t>(), got[i][0].as<std::int32_t>());
    EXPECT_FALSE(bob.app->log().contains("dropped"));
    EXPECT_FALSE(ann.app->log().contains("dropped"));
}

TEST_F(LossyLink, ASilentPeerIsReportedAsGoneOnBothSides) {
    auto silentAt = std::chrono::steady_clock::now();
    auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - silentAt).count();
    };
    proxies[1]->setSilent(true);
    double bobKnew = -1, annKnew = -1;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (bobKnew < 0 && has(bob.events(), "disconnected")) bobKnew = since();
            if (annKnew < 0 && has(ann.events(), "left bob")) annKnew = since();
            return bobKnew >= 0 && annKnew >= 0;
        },
        20));
    RecordProperty("seconds_until_bob_knew", std::to_string(bobKnew));
    RecordProperty("seconds_until_ann_knew", std::to_string(annKnew));
    // 4.5 s of silence for the client and 4 s for the server, with room for a busy machine; the
    // transport alone took ten and more.
    EXPECT_LT(bobKnew, 7.0);
    EXPECT_LT(annKnew, 7.0);
    EXPECT_TRUE(has(bob.events(), "struggling"));
    EXPECT_FALSE(bob.net().connected());
    EXPECT_TRUE(ann.net().inRoom());
    EXPECT_EQ(ann.net().playerCount(), 1);
}

}  // namespace
}  // namespace test
