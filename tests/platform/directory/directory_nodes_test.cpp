#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../net/net_rig.h"
#include "directory_rig.h"

namespace test {
namespace {

using platform::Value;
using platform::net::NetworkView;
using platform::net::RpcTarget;
using ::testing::ElementsAre;

bool stepUntil(std::vector<Device*> devices, const std::function<bool()>& done) {
    return waitFor(
        [&] {
            for (Device* d : devices) d->app->tick(1.0 / 60.0);
        },
        done);
}

TEST(DirectoryNodes, PlayersOnTwoNodesMeetInOneRoomAndPlay) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    auto first = rig.node();
    auto second = rig.node();
    ASSERT_FALSE(first->address().empty());
    ASSERT_FALSE(second->address().empty());
    NetContent content;
    Device ann = makeDevice(netOptions(content.root, first->address()), "ann");
    Device bob = makeDevice(netOptions(content.root, second->address()), "bob");
    std::vector<Device*> both{&ann, &bob};
    ann.net().setSceneSync(true);
    bob.net().setSceneSync(true);

    ann.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().connected(); }));
    ann.net().joinRandomOrCreateRoom({.maxPlayers = 2});
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().inRoom(); }));
    EXPECT_THAT(ann.events(), ElementsAre("connected", "join random failed", "created", "joined"));
    ann.net().loadScene("Arena");
    ASSERT_TRUE(stepUntil(both, [&] { return ann.app->scene().name() == "Arena"; }));
    auto token = ann.net().instantiate("Token", {4, 0, 0}, {});
    int id = token->getComponent<NetworkView>()->id();

    bob.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return bob.net().connected(); }));
    bob.net().joinRandomOrCreateRoom({.maxPlayers = 2});
    ASSERT_TRUE(stepUntil(both, [&] { return bob.probe(id) != nullptr && ann.net().playerCount() == 2; }));
    // The redirect to the first node is the service's business: the game saw a join, no more.
    EXPECT_THAT(bob.events(), ElementsAre("connected", "joined"));
    EXPECT_EQ(bob.net().roomName(), ann.net().roomName());
    EXPECT_EQ(bob.net().nextPlayer()->nickName, "ann");
    EXPECT_EQ(bob.app->scene().name(), "Arena");

    for (int i = 1; i <= 3; ++i) ann.net().findView(id)->rpc("Hit", RpcTarget::All, {Value(i)});
    ann.probe(id)->outgoing = {Value(2.5f), Value(platform::Vector3{1, 2, 3})};
    bob.net().findView(id)->rpc("Note", RpcTarget::MasterClient, {Value(std::string("hello"))});
    ASSERT_TRUE(stepUntil(both, [&] {
        return bob.probe(id)->events.size() == 3 && !bob.probe(id)->incoming.empty() &&
               ann.probe(id)->events.size() == 5;
    }));
    EXPECT_THAT(bob.probe(id)->events, ElementsAre("Hit 1", "Hit 2", "Hit 3"));
    EXPECT_THAT(ann.probe(id)->events, ElementsAre("entered bob", "Hit 1", "Hit 2", "Hit 3", "Note hello"));
    EXPECT_EQ(bob.probe(id)->incoming[0],
              (std::vector<Value>{Value(2.5f), Value(platform::Vector3{1, 2, 3})}));

    std::vector<ListedRoom> listed = rig.rooms();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].address, first->address());
    EXPECT_EQ(listed[0].players, 2);
    EXPECT_FALSE(listed[0].open);
}

}  // namespace
}  // namespace test
