/*
 * Covers how two players end up in one room and what the client is allowed to do there. The master
 * client decides on requests from the other side, so the refusals are looked for in ann's log, and
 * she is made master by letting her wait in a room before bob presses Battle. Timing matters
 * throughout: each request is sent at a chosen stage, in the waiting room, in the game scene or
 * just before the battle starts.
 */
#include <gtest/gtest.h>

#include "duel_rig.h"
#include "platform/net/message_codec.h"
#include "platform/net/messages.h"

namespace duel::test {
namespace {

using platform::Quaternion;
using platform::Value;
using platform::Vector3;
using platform::net::RpcTarget;

// Inactive objects count too, so an object that was created but hidden would still be noticed.
int countNamed(Player& p, const std::string& name) {
    int n = 0;
    for (const auto& o : p.scene().objects())
        if (o->name() == name) ++n;
    return n;
}

// Both castles already exist in the game scene before the battle starts; gameUI being set on each
// is what marks the start.
bool inBattle(Player& p) {
    CastleMultiplayer* own = p.castle(true);
    CastleMultiplayer* other = p.castle(false);
    return own && other && own->gameUI && other->gameUI;
}

TEST(DuelMatchmaking, PlayersWhoPressBattleInTheSameFrameMeet) {
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    rig.step();
    // No step runs between the two presses, so both requests belong to the same frame. Either
    // player may become master client; the test only asks that exactly one does.
    DuelRig::battle(ann);
    DuelRig::battle(bob);
    // Neither finds an open room when asking; the server still puts the second into the first's.
    ASSERT_TRUE(rig.stepUntil([&] { return inBattle(ann) && inBattle(bob); }));
    EXPECT_NE(ann.net().isMasterClient(), bob.net().isMasterClient());
    EXPECT_EQ(ann.net().roomId(), bob.net().roomId());
}

TEST(DuelMatchmaking, TheClientMayInstantiateItsOwnCastleAndNothingElse) {
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    DuelRig::battle(ann);
    ASSERT_TRUE(rig.stepUntil([&] { return ann.castle(true) != nullptr; }));
    DuelRig::battle(bob);
    // In the waiting room: a unit, and a second castle.
    ASSERT_TRUE(rig.stepUntil([&] { return bob.castle(true) != nullptr; }));
    // bob's own castle already exists, so this castle would be his second. Both requests go out
    // before the game scene loads.
    bob.net().instantiate("Knight", Vector3{}, Quaternion{});
    bob.net().instantiate("Duel castle", Vector3{}, Quaternion{});
    ASSERT_TRUE(rig.stepUntil([&] { return inBattle(ann) && inBattle(bob); }));
    // In the game scene: anything at all.
    bob.net().instantiate("Knight", Vector3{}, Quaternion{});
    rig.step(10);
    for (Player* p : {&ann, &bob}) {
        EXPECT_EQ(countNamed(*p, "Knight"), 0);
        // One castle for each player; a granted extra would make three.
        EXPECT_EQ(countNamed(*p, "Duel castle"), 2);
    }
    int refused = 0;
    // Each matching line adds 1. The three are the knight and the castle from the waiting room and
    // the knight from the game scene; bob's first castle must not be among them.
    for (const std::string& line : ann.app->log().lines())
        refused += line.find("was refused by the master client") != std::string::npos;
    EXPECT_EQ(refused, 3);
}

TEST(DuelMatchmaking, StartGameFromTheClientIsRefused) {
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    DuelRig::battle(ann);
    ASSERT_TRUE(rig.stepUntil([&] { return ann.castle(true) != nullptr; }));
    DuelRig::battle(bob);
    // Both in the game scene, before the master client's "StartGame".
    ASSERT_TRUE(rig.stepUntil([&] {
        return ann.sceneName() == "Duel Game" && bob.sceneName() == "Duel Game" && ann.castle(false) &&
               bob.castle(false);
    }));
    auto* flow = bob.scene().findObjectOfType<InitializeGame>();
    auto* view = flow->getComponent<platform::net::NetworkView>();
    // The call is encoded by hand and passed in as bob's traffic, addressed to the flow object by
    // its view id. It states actor 0, yet the log line expected below names actor 2, so the sender
    // is not taken from the message.
    rig.server.sendFromClient(1, platform::net::encode(platform::net::Rpc{.roomId = ann.net().roomId(),
                                                                          .actor = 0,
                                                                          .target = RpcTarget::Others,
                                                                          .viewId = view->id(),
                                                                          .operation = "StartGame",
                                                                          .args = {}})
                                     .bytes);
    // Kept short because the master client's own start would also set gameUI, and the last check
    // could then no longer tell the two apart.
    rig.step(2);
    EXPECT_TRUE(ann.app->log().contains("InitializeGame.StartGame from actor 2: only the master client may call it"));
    EXPECT_FALSE(ann.castle(true)->gameUI);
}

}  // namespace
}  // namespace duel::test
