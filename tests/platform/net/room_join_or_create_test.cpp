/*
 * Checks the single request that joins a random room or, failing that, creates one. addPlayer
 * builds each device with the component types used here and starts its connection; a request made
 * before the connection stands is refused. From the events on each device and the server's room
 * count the tests establish that a game hears the same callbacks as from two separate requests,
 * and that two players asking together share one room.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"

namespace test {
namespace {

using platform::net::ClientState;
using platform::net::ServerSettings;
using ::testing::ElementsAre;

// A menu written for the two requests: it creates a room of two when the random join fails.
class TwoStepMenu : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    bool createAnswered = false;
    void onJoinRandomFailed(const std::string&) override {
        // Called while the combined request is already creating a room; the result is kept so the
        // test can see that this call was accepted rather than refused.
        createAnswered = app().network().createRoom({.maxPlayers = 2});
    }
};

Device& addPlayer(NetRig& rig, std::string nick) {
    platform::App::Options o = netOptions(rig.content.root);
    o.registerTypes = [](platform::TypeRegistry& t) {
        t.add<NetProbe>("NetProbe");
        t.add<TwoStepMenu>("TwoStepMenu");
    };
    // The vector holds pointers, so the returned reference stays valid when later players make the
    // vector grow.
    rig.devices.push_back(std::make_unique<Device>(makeDevice(std::move(o), std::move(nick))));
    Device& d = *rig.devices.back();
    d.net().setConnector(rig.server.connector());
    d.net().connect("1");
    return d;
}

TEST(RoomJoinOrCreate, TwoPlayersAskingInTheSameFrameMeetInOneRoom) {
    NetRig rig;
    Device& ann = addPlayer(rig, "ann");
    Device& bob = addPlayer(rig, "bob");
    Device& cat = addPlayer(rig, "cat");
    // cat began connecting along with them and is not waited for; its own request below would fail
    // the test if it were not connected by then.
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().connected() && bob.net().connected(); }));

    // No step lies between the two requests. ann's finds no room and creates one, and bob's then
    // lands in it instead of making a second.
    ASSERT_TRUE(ann.net().joinRandomOrCreateRoom({.maxPlayers = 2}));
    ASSERT_TRUE(bob.net().joinRandomOrCreateRoom({.maxPlayers = 2}));
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().playerCount() == 2 && bob.net().playerCount() == 2; }));
    EXPECT_EQ(rig.server.core().roomCount(), 1u);
    EXPECT_EQ(ann.net().roomName(), bob.net().roomName());
    EXPECT_EQ(ann.net().maxPlayers(), 2);
    EXPECT_TRUE(ann.net().isMasterClient());
    EXPECT_THAT(ann.events(), ElementsAre("connected", "join random failed", "created", "joined", "entered bob"));
    EXPECT_THAT(bob.events(), ElementsAre("connected", "joined"));

    // The room is full, so the third player gets a room of its own.
    ASSERT_TRUE(cat.net().joinRandomOrCreateRoom({.maxPlayers = 2}));
    ASSERT_TRUE(rig.stepUntil([&] { return cat.net().inRoom(); }));
    EXPECT_NE(cat.net().roomName(), ann.net().roomName());
    EXPECT_THAT(cat.events(), ElementsAre("connected", "join random failed", "created", "joined"));
}

TEST(RoomJoinOrCreate, AGameWrittenForTheTwoRequestsSeesTheSameCallbacksAndMakesOneRoom) {
    NetRig rig;
    Device& ann = addPlayer(rig, "ann");
    auto& menu = ann.app->scene().createObject("Menu").addComponent<TwoStepMenu>();
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().connected(); }));
    ASSERT_TRUE(ann.net().joinRandomOrCreateRoom({.maxPlayers = 2}));
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().inRoom(); }));
    rig.step(3);
    EXPECT_TRUE(menu.createAnswered) << "its createRoom is the creation under way";
    EXPECT_THAT(ann.events(), ElementsAre("connected", "join random failed", "created", "joined"));
    EXPECT_EQ(rig.server.core().roomCount(), 1u);
    // The menu's createRoom leaves no trace: no second room, no message the server had to drop, no
    // refusal in the log.
    EXPECT_EQ(rig.server.core().droppedMessages(), 0u);
    EXPECT_FALSE(ann.app->log().contains("Create room"));
}

TEST(RoomJoinOrCreate, AFailedCreationIsReportedAfterTheFailedJoinAndTheNextTryWorks) {
    // No room is allowed, so the join finds none and the creation after it fails as well.
    NetRig rig(ServerSettings{.maxRooms = 0});
    Device& ann = addPlayer(rig, "ann");
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().connected(); }));
    ASSERT_TRUE(ann.net().joinRandomOrCreateRoom({.maxPlayers = 2}));
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().state() == ClientState::ConnectedToMaster; }));
    EXPECT_THAT(ann.events(), ElementsAre("connected", "join random failed",
                                          "create failed: the server holds its maximum of 0 rooms"));
    // Accepted because the failure put the state back to ConnectedToMaster.
    EXPECT_TRUE(ann.net().joinRandomOrCreateRoom({.maxPlayers = 2}));
}

TEST(RoomJoinOrCreate, AskingWhenItCannotBeDoneIsRefusedWithALogLine) {
    NetRig rig;
    Device& ann = addPlayer(rig, "ann");
    // addPlayer only starts the connection, and no frame has been stepped yet.
    EXPECT_FALSE(ann.net().joinRandomOrCreateRoom()) << "still connecting";
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().connected(); }));
    // 17 is one above the limit; the default options used further down give a room of exactly 16.
    EXPECT_FALSE(ann.net().joinRandomOrCreateRoom({.maxPlayers = 17}));
    EXPECT_TRUE(ann.app->log().contains("Join or create room refused: at most 16 players, not 17"));
    EXPECT_TRUE(ann.net().joinRandomOrCreateRoom());
    EXPECT_FALSE(ann.net().joinRandomOrCreateRoom()) << "already joining";
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().inRoom(); }));
    EXPECT_EQ(ann.net().maxPlayers(), 16);
}

}  // namespace
}  // namespace test
