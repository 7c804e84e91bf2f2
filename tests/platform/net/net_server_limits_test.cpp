/*
 * Drives a client past the room server's object cap or message rate and checks what each side is
 * left with. A test passes its limits to enter(), which seats ann first, so that she creates the
 * room, and bob second, as the one who sees what the server let through. Object tests go through
 * ann's Service, while the rate test encodes messages itself and hands them to the server as if
 * ann's client had sent them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"
#include "platform/net/message_codec.h"

namespace test {
namespace {

using platform::Value;
using platform::net::NetworkView;
using platform::net::RpcTarget;
using platform::net::ServerSettings;

// Takes the id while the object exists, so that a test can still ask for it after the object has
// gone. An empty reference gives 0.
int idOf(const platform::Ref<platform::GameObject>& object) {
    return object ? object->getComponent<NetworkView>()->id() : 0;
}

class ServerLimits : public ::testing::Test {
protected:
    void enter(ServerSettings settings) {
        rig = std::make_unique<NetRig>(std::move(settings));
        ann = &rig->add("ann");
        bob = &rig->add("bob");
        // The order matters: ann connects first, which makes hers client 0 in sendFromClient() and
        // "Connection 1" in the server's log.
        ASSERT_TRUE(rig->enterRoom(*ann));
        ASSERT_TRUE(rig->enterRoom(*bob));
    }
    // ann's objects as bob sees them.
    bool bobHas(int id) { return bob->net().findView(id) != nullptr; }

    std::unique_ptr<NetRig> rig;
    Device* ann = nullptr;
    Device* bob = nullptr;
};

TEST_F(ServerLimits, AnObjectPastTheRoomsCapIsRefusedAndGoesFromTheSendersDeviceToo) {
    enter(ServerSettings{.objectsPerRoom = 3});
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(idOf(ann->net().instantiate("Token", {}, {})));
    // ann has all four at first, as instantiate() returns the object before the server has
    // answered. Waiting until her fourth is gone shows that the refusal has arrived, so the check
    // that bob lacks it does not merely come too early.
    ASSERT_TRUE(rig->stepUntil([&] { return bobHas(ids[2]) && !ann->net().findView(ids[3]); }));
    EXPECT_FALSE(bobHas(ids[3]));
    EXPECT_TRUE(ann->app->log().contains("(view " + std::to_string(ids[3]) +
                                         ") was refused by the room server: the room holds its maximum of 3 "
                                         "network objects; it is destroyed here too"));
    EXPECT_THAT(rig->server.log().lines(),
                ::testing::ElementsAre("Room 1 holds its maximum of 3 network objects: further "
                                       "instantiations are refused"));

    // One destroyed makes room for another.
    ASSERT_TRUE(ann->net().destroy(*ann->net().findView(ids[0])));
    // Sent without a step after the destroy, so the server must take the two in order: the count
    // falls from 3 to 2, then this one brings it back to 3.
    int next = idOf(ann->net().instantiate("Token", {}, {}));
    ASSERT_TRUE(rig->stepUntil([&] { return bobHas(next); }));
    EXPECT_TRUE(ann->net().findView(next));
}

TEST_F(ServerLimits, AnObjectItsOwnerEndsLocallyEndsEverywhereAndLeavesTheCount) {
    enter(ServerSettings{.objectsPerRoom = 2});
    int first = idOf(ann->net().instantiate("Token", {}, {}));
    int second = idOf(ann->net().instantiate("Token", {}, {}));
    ASSERT_TRUE(rig->stepUntil([&] { return bobHas(first) && bobHas(second); }));

    // As an effect's own timer would end it, with no network destroy.
    ann->app->scene().destroy(ann->net().findView(first)->gameObject());
    ASSERT_TRUE(rig->stepUntil([&] { return !bobHas(first); }));
    // With only `second` left the count is 1 of 2, so this one fits. Were `first` still counted,
    // it would be refused and the server's log would not be empty.
    int third = idOf(ann->net().instantiate("Token", {}, {}));
    ASSERT_TRUE(rig->stepUntil([&] { return bobHas(third); }));
    EXPECT_TRUE(ann->net().findView(third));
    EXPECT_TRUE(bobHas(second));
    EXPECT_TRUE(rig->server.log().lines().empty());
}

TEST_F(ServerLimits, PastTheMessageRateStreamsAreDroppedAndOtherMessagesCloseTheConnection) {
    enter(ServerSettings{.messagesPerSecond = 10, .messageBurst = 20});
    int token = idOf(ann->net().instantiate("Token", {}, {}));
    ASSERT_TRUE(rig->stepUntil([&] { return bobHas(token); }));
    // 2.5 s at 10 messages a second allow 25, more than the burst of 20, so the allowance is full
    // whatever joining has used.
    rig->step(150);  // the allowance fills up again

    auto stream = platform::net::encode(platform::net::Stream{.roomId = 1, .actor = 0, .updates = {{token, {Value(1)}}}}).bytes;
    // All 30 arrive with no time passing between them: 20 use up the allowance and 10 are dropped.
    // The two steps after it restore only a third of a message.
    for (int i = 0; i < 30; ++i) rig->server.sendFromClient(0, stream);
    rig->step(2);
    EXPECT_EQ(bob->probe(token)->incoming.size(), 20u);
    EXPECT_THAT(rig->server.log().lines(),
                ::testing::ElementsAre("Connection 1 sends more than 10 messages a second: its state streams "
                                       "are dropped until it slows down"));
    EXPECT_TRUE(ann->net().inRoom());

    // The streams have spent the allowance, so it has to fill again for the calls to start from
    // the same 20.
    rig->step(150);
    auto call = platform::net::encode(platform::net::Rpc{.roomId = 1,
                                                         .actor = 0,
                                                         .target = RpcTarget::Others,
                                                         .viewId = token,
                                                         .operation = "Hit",
                                                         .args = {Value(1)}})
                    .bytes;
    for (int i = 0; i < 30; ++i) rig->server.sendFromClient(0, call);
    ASSERT_TRUE(rig->stepUntil([&] { return !ann->net().connected(); }));
    EXPECT_EQ(ann->events().back(),
              "disconnected: refused by the room server: more than 10 messages a second (20 at once)");
    // bob learns of the departure separately from ann's own disconnection, so it needs a wait of
    // its own before his views are checked.
    ASSERT_TRUE(rig->stepUntil([&] { return bob->net().playerCount() == 1; }));
    EXPECT_FALSE(bobHas(token)) << "the leaver's objects go with it";
}

}  // namespace
}  // namespace test
