/*
 * Checks where remote calls run and in what order. The fixture gives both players a copy of ann's
 * token; a test calls an operation on one copy, steps the rig so the message can cross, and reads
 * the events recorded on each side. What must happen locally and at once is checked before
 * stepping. The last test does the same with a view that belongs to a loaded scene instead of an
 * instantiated object.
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
using ::testing::ElementsAre;

// Two players in a room of two, and a token of ann's that both have.
class NetRemoteCall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        auto token = ann.net().instantiate("Token", {}, {});
        ASSERT_TRUE(token);
        id = token->getComponent<NetworkView>()->id();
        // The view exists on ann's device at once but on bob's only after some frames, and view()
        // and the tests use it unchecked.
        ASSERT_TRUE(rig.stepUntil([&] { return bob.probe(id) != nullptr; }));
    }
    NetworkView& view(Device& d) { return *d.net().findView(id); }

    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    int id = 0;
};

TEST_F(NetRemoteCall, CallsArriveInOrderAndACallToAllRunsHereInsideTheCall) {
    for (int i = 1; i <= 6; ++i) {
        // Odd numbers go to All and even ones to Others, so ann records 1, 3 and 5 while bob
        // should get 1 to 6.
        view(ann).rpc("Hit", i % 2 ? RpcTarget::All : RpcTarget::Others, {Value(i)});
        // Nothing is stepped inside the loop, so the event can only have been recorded during the
        // call itself.
        if (i % 2) {
            EXPECT_EQ(ann.probe(id)->events.back(), "Hit " + std::to_string(i));
        }
    }
    view(ann).rpc("Note", RpcTarget::Others, {Value("last")});
    EXPECT_THAT(ann.probe(id)->events, ElementsAre("Hit 1", "Hit 3", "Hit 5"));
    rig.step(4);
    EXPECT_THAT(bob.probe(id)->events,
                ElementsAre("Hit 1", "Hit 2", "Hit 3", "Hit 4", "Hit 5", "Hit 6", "Note last"));
}

TEST_F(NetRemoteCall, CallToTheMasterClientRunsOnTheMasterOnly) {
    view(bob).rpc("Move", RpcTarget::MasterClient,
                  {Value(platform::Vector3{3, 0, 0}), Value(std::vector<std::int32_t>{1, 2})});
    // Bob is not the master client, so his own copy must not run the call.
    EXPECT_TRUE(bob.probe(id)->events.empty());
    rig.step(3);
    EXPECT_THAT(ann.probe(id)->events, ElementsAre("Move 3.000000 2"));

    // The master client's own call to itself runs at once and is not sent.
    view(ann).rpc("Hit", RpcTarget::MasterClient, {Value(7)});
    EXPECT_EQ(ann.probe(id)->events.back(), "Hit 7");
    rig.step(3);
    EXPECT_TRUE(bob.probe(id)->events.empty());
}

TEST_F(NetRemoteCall, MismatchedCallsAreDroppedWithALogLine) {
    struct Case {
        const char* operation;
        std::vector<Value> args;
        const char* logged;
    };
    // The cases are a text where a number belongs, a missing argument and an unknown operation.
    std::vector<Case> cases = {
        {"Hit", {Value("seven")}, "remote call NetProbe.Hit"},
        {"Hit", {}, "expects 1 argument"},
        {"Vanish", {}, "has no such operation"},
    };
    for (const Case& c : cases) {
        // Otherwise a line from an earlier case could satisfy this one.
        bob.app->log().clear();
        // As a peer that skips its own checks would send it: ann is connection 0, in room 1.
        rig.server.sendFromClient(0, platform::net::encode(platform::net::Rpc{.roomId = 1,
                                                                              .actor = 0,
                                                                              .target = RpcTarget::Others,
                                                                              .viewId = id,
                                                                              .operation = c.operation,
                                                                              .args = c.args})
                                         .bytes);
        rig.step(3);
        EXPECT_TRUE(bob.app->log().contains(c.logged)) << c.logged;
    }
    EXPECT_TRUE(bob.probe(id)->events.empty());
    // A good call afterwards shows that the dropped ones did not block the view or the connection.
    view(ann).rpc("Hit", RpcTarget::Others, {Value(1)});
    rig.step(3);
    EXPECT_THAT(bob.probe(id)->events, ElementsAre("Hit 1"));
}

TEST_F(NetRemoteCall, OwnerDestroysTheObjectOnEveryDeviceAndNobodyElseMay) {
    // A refused destroy returns false and leaves the object in place, so ann can still destroy it
    // below.
    EXPECT_FALSE(bob.net().destroy(view(bob)));
    EXPECT_TRUE(bob.app->log().contains("not its owner"));
    ASSERT_TRUE(ann.net().destroy(view(ann)));
    rig.step(3);
    EXPECT_EQ(ann.net().findView(id), nullptr);
    EXPECT_EQ(bob.net().findView(id), nullptr);
    // Counts the objects in the scene itself, since a token left behind without its view would not
    // show up in findView().
    EXPECT_EQ(bob.app->scene().findObjectsOfType<NetProbe>().size(), 1u);
}

// Like the duel's "StartGame" on the game scene's own object: a view placed in the scene has the
// same id on both devices, and the master client owns it.
TEST(NetSceneView, CallOnAViewPlacedInTheSceneRunsOnBothCopies) {
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    // With scene sync on, bob follows when ann loads the scene, so the test never loads it on his
    // device.
    ann.net().setSceneSync(true);
    bob.net().setSceneSync(true);
    ASSERT_TRUE(rig.enterRoom(ann));
    ASSERT_TRUE(rig.enterRoom(bob));
    ann.net().loadScene("Arena");
    // The scene's own view has id 1 on both devices, so finding it tells that bob's scene has
    // loaded.
    ASSERT_TRUE(rig.stepUntil([&] { return bob.net().findView(1) != nullptr; }));
    rig.step();
    ann.net().findView(1)->rpc("Note", RpcTarget::All, {Value("start")});
    rig.step(3);
    EXPECT_THAT(ann.probe(1)->events.back(), "Note start");
    EXPECT_THAT(bob.probe(1)->events.back(), "Note start");
    // Both copies must agree on the owner: it is ann's on her device, and bob's copy names her
    // actor number.
    EXPECT_TRUE(ann.net().findView(1)->isMine());
    EXPECT_FALSE(bob.net().findView(1)->isMine());
    EXPECT_EQ(bob.net().findView(1)->ownerActor(), ann.net().localActor());
}

}  // namespace
}  // namespace test
