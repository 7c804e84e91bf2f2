/*
 * Feeds broken or forbidden messages to the server and to a client and checks that each is dropped
 * with a log line while the game goes on. The rig connects its devices to a server core inside the
 * test and can inject raw bytes as if a given connection had sent or received them. Each table of
 * cases ends with a real call from ann to bob, which shows that the connection and the room
 * survived. Two more tests cover connections that are refused at the start.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"
#include "platform/net/message_codec.h"

namespace test {
namespace {

using platform::Value;
using platform::net::encode;
using platform::net::NetworkView;
using platform::net::RpcTarget;
namespace limits = platform::net::limits;
using ::testing::ElementsAre;

// Keeps only the bytes and discards the error. A message that encode refuses would come out empty,
// so the cases use messages that it accepts.
std::vector<std::uint8_t> bytesOf(const platform::net::Message& m) { return encode(m).bytes; }

// ann (connection 0) and bob (1) in a room with ann's token; cat (2) connected, in no room.
class NetFaults : public ::testing::Test {
protected:
    // The devices come in the order ann, bob, cat, and the cases below address connections by
    // number, so that order has to stay. Ann enters first and creates the token, which makes her
    // the owner of view `id`. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        cat.net().connect("1");
        auto token = ann.net().instantiate("Token", {}, {});
        id = token->getComponent<NetworkView>()->id();
        ASSERT_TRUE(rig.stepUntil([&] { return bob.probe(id) && cat.net().connected(); }));
        roomId = 1;  // the server numbers rooms from 1
    }
    // A call from ann still reaches bob.
    void expectStillUp() {
        bob.probe(id)->events.clear();
        ann.net().findView(id)->rpc("Hit", RpcTarget::Others, {Value(5)});
        rig.step(3);
        EXPECT_THAT(bob.probe(id)->events, ElementsAre("Hit 5"));
        EXPECT_TRUE(ann.net().inRoom());
    }

    // The rig must be declared before the devices: members are initialised in order, and the
    // references below are filled by calls on it.
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    Device& cat = rig.add("cat");
    int id = 0;
    std::uint32_t roomId = 0;
};

TEST_F(NetFaults, ServerDropsBadMessagesWithALogLineAndKeepsTheConnection) {
    // A valid call, which the cases then spoil in one way each. It targets the master, ann, so her
    // probe would record it if the server let any of them through.
    platform::net::Rpc call{.roomId = roomId,
                            .actor = 0,
                            .target = RpcTarget::MasterClient,
                            .viewId = id,
                            .operation = "Hit",
                            .args = {Value(1)}};
    std::vector<std::uint8_t> truncated = bytesOf(call);
    // Cutting the tail leaves the kind and the leading fields readable, so the server notices the
    // fault only once it runs out of bytes.
    truncated.resize(truncated.size() - 3);
    platform::net::Rpc elsewhere = call;
    // Gives room 42, while the sender is in room 1.
    elsewhere.roomId = roomId + 41;
    struct Case {
        const char* name;
        int connection;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // Connection 1 is bob, a member of the room, and 2 is cat, who is in none. The same valid call
    // is thus refused only because of who sends it. In the view block case `id` + 1 lies in ann's
    // range, so bob may not create an object there.
    std::vector<Case> cases = {
        {"empty", 1, {}, "empty message"},
        {"unknown kind", 1, {250, 1, 2}, "unknown message kind 250"},
        {"truncated", 1, truncated, "ends early"},
        {"oversized", 1, std::vector<std::uint8_t>(limits::messageBytes + 10, 17), "at most 65536"},
        {"another room", 1, bytesOf(elsewhere), "which the sender is not in"},
        {"call to the master from outside the room", 2, bytesOf(call), "in no room"},
        {"server-only kind", 1, bytesOf(platform::net::Welcome{}), "only the server sends"},
        {"someone else's view block", 1,
         bytesOf(platform::net::Instantiate{.roomId = roomId,
                                            .actor = 0,
                                            .viewId = id + 1,
                                            .templateName = "Token",
                                            .position = {},
                                            .rotation = {},
                                            .group = 0}),
         "outside actor"},
        {"scene load from a client", 1,
         bytesOf(platform::net::LoadScene{.roomId = roomId, .actor = 0, .scene = "Lobby"}), "from a client"},
    };
    for (const Case& c : cases) {
        // Clearing the log before each case makes the count exact: one bad message must give one
        // line, neither silence nor a flood.
        rig.server.log().clear();
        rig.server.sendFromClient(c.connection, c.bytes);
        rig.step();
        ASSERT_EQ(rig.server.log().lines().size(), 1u) << c.name;
        EXPECT_NE(rig.server.log().lines()[0].find(c.logged), std::string::npos)
            << c.name << ": " << rig.server.log().lines()[0];
    }
    // None of the calls reached ann, and cat stayed connected although her message was refused.
    EXPECT_TRUE(ann.probe(id)->events.empty());
    EXPECT_TRUE(cat.net().connected());
    expectStillUp();
}

TEST_F(NetFaults, ClientDropsBadMessagesFromTheServerWithALogLine) {
    int annActor = ann.net().localActor();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // These pass through the client's own checks, since the rig hands the bytes straight to bob.
    // View ids are the actor times 1000000 plus a number, so actor 1 gives 1000999; with a valid
    // id, the template name is what gets refused. The stream names actor 41, who is not in the
    // room, although the view itself exists.
    std::vector<Case> cases = {
        {"garbage", {19, 1, 2, 3}, "Stream"},
        {"unknown template",
         bytesOf(platform::net::Instantiate{.roomId = roomId,
                                            .actor = annActor,
                                            .viewId = annActor * 1000000 + 999,
                                            .templateName = "Nowhere",
                                            .position = {},
                                            .rotation = {},
                                            .group = 0}),
         "no such template"},
        {"template name that is a path",
         bytesOf(platform::net::Instantiate{.roomId = roomId,
                                            .actor = annActor,
                                            .viewId = annActor * 1000000 + 998,
                                            .templateName = "../Token",
                                            .position = {},
                                            .rotation = {},
                                            .group = 0}),
         "Instantiate of \"../Token\" dropped"},
        {"call for a missing view",
         bytesOf(platform::net::Rpc{.roomId = roomId,
                                    .actor = annActor,
                                    .target = RpcTarget::Others,
                                    .viewId = 77,
                                    .operation = "Hit",
                                    .args = {Value(1)}}),
         "which is not here"},
        {"stream from a non-owner",
         bytesOf(platform::net::Stream{.roomId = roomId, .actor = 41, .updates = {{id, {Value(1.0f)}}}}),
         "not in the room"},
    };
    for (const Case& c : cases) {
        bob.app->log().clear();
        // Connection 1 is bob's, so his log is the one to look at.
        rig.server.sendToClient(1, c.bytes);
        rig.step();
        EXPECT_TRUE(bob.app->log().contains(c.logged)) << c.name;
    }
    // Dropped means without effect: no call ran on the token and no stream values were stored.
    EXPECT_TRUE(bob.probe(id)->events.empty());
    EXPECT_TRUE(bob.probe(id)->incoming.empty());
    EXPECT_TRUE(bob.net().inRoom());
    expectStillUp();
}

TEST(NetConnect, GameVersionMismatchIsRefusedWithTheReason) {
    NetRig rig;
    Device& ann = rig.add("ann");
    // The rig's server runs game version "1", so "2" has to be refused.
    ann.net().connect("2");
    rig.step(3);
    EXPECT_FALSE(ann.net().connected());
    ASSERT_EQ(ann.events().size(), 1u);
    EXPECT_NE(ann.events()[0].find("game version \"2\" does not match the server's \"1\""), std::string::npos)
        << ann.events()[0];
    // The server must not keep a slot for the refused client. The same device then connects again,
    // which shows that the refusal left no stale state on its side either.
    EXPECT_EQ(rig.server.core().peerCount(), 0u);
    // A later connection with the right version gets in.
    ann.net().connect("1");
    EXPECT_TRUE(rig.stepUntil([&] { return ann.net().connected(); }));
}

TEST(NetConnect, BadServerAddressIsReportedWithWhatToFix) {
    NetContent content;
    // The address has a host but no port. connect returns false at once, and the player learns the
    // cause from an event that is read after a tick.
    Device d = makeDevice(netOptions(content.root, "localhost"), "ann");
    EXPECT_FALSE(d.net().connect("1"));
    d.app->tick(1.0 / 60);
    ASSERT_EQ(d.events().size(), 1u);
    EXPECT_NE(d.events()[0].find("expected host:port"), std::string::npos) << d.events()[0];
}

}  // namespace
}  // namespace test
