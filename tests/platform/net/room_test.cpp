/*
 * Runs devices through the life of a room: random matchmaking, objects and scenes handed to late
 * joiners, scene changes led by the master client, and leaving. Each test adds devices to a rig,
 * brings them into a room and steps frames until a condition holds on the device that is to notice
 * the change. Results are read from the event lists, the active scenes and the network views.
 * Where scene sync is used, it is switched on before the device enters, as a scene to load may
 * already be waiting for it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"
#include "platform/scene/scene_manager.h"

namespace test {
namespace {

using platform::Quaternion;
using platform::Vector3;
using platform::net::ClientState;
using ::testing::ElementsAre;

TEST(RoomMatchmaking, FirstRandomJoinFailsSoItCreatesARoomOfTwoAndAThirdCannotJoin) {
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    Device& cat = rig.add("cat");

    ann.net().connect("1");
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().connected(); }));
    ann.net().joinRandomRoom();
    // Back in this state the failed join is over, and createRoom can be accepted.
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().state() == ClientState::ConnectedToMaster; }));
    ann.net().createRoom({.maxPlayers = 2});
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().inRoom(); }));
    EXPECT_THAT(ann.events(), ElementsAre("connected", "join random failed", "created", "joined"));
    EXPECT_TRUE(ann.net().isMasterClient());
    EXPECT_EQ(ann.net().playerCount(), 1);
    EXPECT_EQ(ann.net().maxPlayers(), 2);
    // Alone in the room, ann has nobody to come next.
    EXPECT_EQ(ann.net().nextPlayer(), nullptr);

    ASSERT_TRUE(rig.enterRoom(bob));
    EXPECT_THAT(bob.events(), ElementsAre("connected", "joined"));
    EXPECT_FALSE(bob.net().isMasterClient());
    EXPECT_EQ(bob.net().roomName(), ann.net().roomName());
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().playerCount() == 2; }));
    EXPECT_EQ(ann.events().back(), "entered bob");
    ASSERT_NE(ann.net().nextPlayer(), nullptr);
    EXPECT_EQ(ann.net().nextPlayer()->nickName, "bob");
    // The order wraps round: with two players each is the other's next.
    EXPECT_EQ(bob.net().nextPlayer()->nickName, "ann");
    EXPECT_TRUE(bob.net().findPlayer(ann.net().localActor())->isMasterClient);

    cat.net().connect("1");
    ASSERT_TRUE(rig.stepUntil([&] { return cat.net().connected(); }));
    cat.net().joinRandomRoom();
    // The room holds its two players, so cat's random join has to fail; a few frames give the
    // answer time to arrive.
    rig.step(5);
    EXPECT_THAT(cat.events(), ElementsAre("connected", "join random failed"));
    EXPECT_FALSE(cat.net().inRoom());
    EXPECT_EQ(ann.net().playerCount(), 2);
}

TEST(RoomCache, JoinerLoadsTheMastersLastSceneThenGetsTheCachedObjectsInOrder) {
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    ann.net().setSceneSync(true);
    bob.net().setSceneSync(true);
    ASSERT_TRUE(rig.enterRoom(ann));
    // Two loads before bob joins: he must end up in Arena, the later one, and not stay in Lobby.
    ann.net().loadScene("Lobby");
    rig.step();
    ann.net().loadScene("Arena");
    rig.step();
    ASSERT_EQ(ann.app->scenes().activeSceneName(), "Arena");
    auto first = ann.net().instantiate("Token", {1, 0, 0}, Quaternion::identity());
    auto second = ann.net().instantiate("Token", {2, 0, 0}, Quaternion::euler(0, 90, 0));
    ASSERT_TRUE(first && second);
    int firstId = first->getComponent<platform::net::NetworkView>()->id();
    int secondId = second->getComponent<platform::net::NetworkView>()->id();
    rig.step(2);

    ASSERT_TRUE(rig.enterRoom(bob));
    // The second object was created last, so once its view is there the first one's should be as
    // well.
    ASSERT_TRUE(rig.stepUntil([&] { return bob.net().findView(secondId) != nullptr; }));
    EXPECT_EQ(bob.app->scenes().activeSceneName(), "Arena");
    rig.step(2);  // the objects were built in the new scene, so they outlive its load
    auto* a = bob.net().findView(firstId);
    auto* b = bob.net().findView(secondId);
    ASSERT_TRUE(a && b);
    // A lower serial means built earlier, so bob built the copies in the order ann created them.
    EXPECT_LT(a->serial(), b->serial());
    EXPECT_EQ(a->transform().position(), (Vector3{1, 0, 0}));
    // Ownership stays with the creator: bob's copy names ann's actor and is not his.
    EXPECT_EQ(b->ownerActor(), ann.net().localActor());
    EXPECT_FALSE(b->isMine());
    EXPECT_TRUE(ann.net().findView(firstId)->isMine());
    // The scene's own view exists on both and belongs to the master client.
    ASSERT_NE(bob.net().findView(1), nullptr);
    EXPECT_FALSE(bob.net().findView(1)->isMine());
    EXPECT_TRUE(ann.net().findView(1)->isMine());
}

TEST(RoomSceneSync, MasterLoadTakesTheClientAlongButAClientLoadsAlone) {
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    ann.net().setSceneSync(true);
    bob.net().setSceneSync(true);
    ASSERT_TRUE(rig.enterRoom(ann));
    ASSERT_TRUE(rig.enterRoom(bob));

    ann.net().loadScene("Arena");
    ASSERT_TRUE(rig.stepUntil([&] { return bob.app->scenes().activeSceneName() == "Arena"; }));
    bob.net().loadScene("Lobby");
    // Ten frames give a wrongly shared load time to show on ann, and a forced return to Arena time
    // to show on bob.
    rig.step(10);
    EXPECT_EQ(bob.app->scenes().activeSceneName(), "Lobby");
    EXPECT_EQ(ann.app->scenes().activeSceneName(), "Arena");
}

// The duel's match flow: each player makes a castle in the waiting room, and the master client moves
// on to the game scene as soon as the second player enters. The joiner must still pass through the
// waiting room and make its castle there.
TEST(RoomSceneSync, JoinerPassesThroughTheWaitingRoomOnItsWayToTheMastersNextScene) {
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    ann.net().setSceneSync(true);
    bob.net().setSceneSync(true);
    ASSERT_TRUE(rig.enterRoom(ann));
    ann.net().loadScene("Waiting");
    rig.step(2);
    // From here ann's listener loads Arena when a player enters, so the master's scene changes
    // while bob is still on his way in.
    ann.listener->loadOnEnter = "Arena";

    ASSERT_TRUE(rig.enterRoom(bob));
    // Both conditions are needed: the active scene could be right before that view exists.
    ASSERT_TRUE(rig.stepUntil([&] {
        return bob.app->scenes().activeSceneName() == "Arena" && bob.net().findView(2000001) != nullptr;
    }));
    rig.step(5);
    for (Device* d : {&ann, &bob}) {
        EXPECT_EQ(d->app->scenes().activeSceneName(), "Arena");
        // Listener, the referee of the scene, and two castles: one of each player's.
        std::vector<int> owners;
        // Probes without a view and those on scene views are left out, so just the castles' owners
        // remain. A missing or repeated owner would mean that a castle was lost or made twice on
        // the way to Arena.
        for (NetProbe* p : d->app->scene().findObjectsOfType<NetProbe>())
            if (auto* v = p->getComponent<platform::net::NetworkView>(); v && !v->isSceneView())
                owners.push_back(v->ownerActor());
        EXPECT_THAT(owners, ::testing::UnorderedElementsAre(1, 2));
    }
}

TEST(RoomLeave, LeaversObjectsDisappearOnTheOtherDeviceWhoIsTold) {
    enum class How { LeaveRoom, Disconnect, TimeOut };
    // Three ways out share one set of expectations; a new rig each time keeps client numbers and
    // event lists fresh.
    for (How how : {How::LeaveRoom, How::Disconnect, How::TimeOut}) {
        SCOPED_TRACE(int(how));
        NetRig rig;
        Device& ann = rig.add("ann");
        Device& bob = rig.add("bob");
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        int annToken =
            ann.net().instantiate("Token", {}, {})->getComponent<platform::net::NetworkView>()->id();
        int bobToken =
            bob.net().instantiate("Token", {}, {})->getComponent<platform::net::NetworkView>()->id();
        ASSERT_TRUE(
            rig.stepUntil([&] { return ann.net().findView(bobToken) && bob.net().findView(annToken); }));

        if (how == How::LeaveRoom) bob.net().leaveRoom();
        if (how == How::Disconnect) bob.net().disconnect();
        // Client 1 is bob, who entered second.
        if (how == How::TimeOut) rig.server.timeOut(1);
        ASSERT_TRUE(rig.stepUntil([&] { return ann.net().playerCount() == 1; }));
        // One more frame after the player count drops gives the removal of bob's objects time to
        // take effect before they are looked for.
        rig.step();
        EXPECT_EQ(ann.net().findView(bobToken), nullptr);
        EXPECT_EQ(ann.app->scene().findObjectsOfType<NetProbe>().size(), 2u);  // listener, own token
        EXPECT_NE(ann.net().findView(annToken), nullptr);
        EXPECT_EQ(ann.events().back(), "left bob");
        // The leaver keeps no networked object either.
        EXPECT_EQ(bob.app->scene().findObjectsOfType<NetProbe>().size(), 1u);
        // After a disconnect or a timeout, "left room" comes next to last, with one more event
        // behind it. The index of -2 needs at least two events, which connecting and joining have
        // already given.
        std::string told = how == How::LeaveRoom ? "left room" : bob.events().end()[-2];
        EXPECT_EQ(told, "left room");

        // The leaver's cached objects went with it: a newcomer sees only ann's.
        Device& cat = rig.add("cat");
        ASSERT_TRUE(rig.enterRoom(cat));
        rig.step(3);
        EXPECT_NE(cat.net().findView(annToken), nullptr);
        EXPECT_EQ(cat.net().findView(bobToken), nullptr);
    }
}

TEST(RoomLeave, MasterWhoLeavesHandsOverToTheRemainingPlayer) {
    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    ASSERT_TRUE(rig.enterRoom(ann));
    ASSERT_TRUE(rig.enterRoom(bob));
    ann.net().leaveRoom();
    // Waits for both ends, since bob's promotion and ann's return to ConnectedToMaster may fall on
    // different frames.
    ASSERT_TRUE(rig.stepUntil(
        [&] { return bob.net().isMasterClient() && ann.net().state() == ClientState::ConnectedToMaster; }));
    // bob hears of the departure first and of his new role second.
    EXPECT_THAT(bob.events(), ElementsAre("connected", "joined", "left ann", "master bob"));
    EXPECT_EQ(ann.events().back(), "left room");
    EXPECT_EQ(ann.net().state(), ClientState::ConnectedToMaster);
}

}  // namespace
}  // namespace test
