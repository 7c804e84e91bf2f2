/*
 * Checks what becomes of a player when the room empties around them. Before a result exists, in
 * battle or in the waiting room, the one who stays is taken back to the menu; once the battle has
 * ended, the game scene and its result panel remain until the player asks for the menu. The last
 * test covers the ending itself, which must happen once and have a fixed winner when both castles
 * fall together.
 */
#include <gtest/gtest.h>

#include "duel_rig.h"
#include "platform/input/input.h"
#include "platform/net/network_view.h"
#include "platform/ui/input_field.h"

namespace duel::test {
namespace {

using platform::Value;
using platform::net::RpcTarget;

class DuelLeave : public ::testing::Test {
protected:
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

TEST_F(DuelLeave, OpponentLeavingMidBattleSendsTheOtherBackToTheMenu) {
    struct Case {
        bool masterLeaves;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        // Each case gets a rig of its own, so the second duel does not inherit rooms, scenes or
        // log lines from the first. The fixture's players take no part here.
        DuelRig local;
        Player& a = local.add("ann");
        Player& b = local.add("bob");
        local.startDuel(a, b);
        // The first player given to startDuel becomes the master client, so a is the master and b
        // the client.
        Player& leaver = c.masterLeaves ? a : b;
        Player& stayer = c.masterLeaves ? b : a;
        leaver.net().leaveRoom();
        ASSERT_TRUE(local.stepUntil([&] {
            return stayer.sceneName() == "Duel Menu" && leaver.sceneName() == "Duel Menu";
        })) << "master leaves: "
            << c.masterLeaves;
        EXPECT_TRUE(stayer.app->log().contains(std::string("OnPlayerLeftRoom() ") +
                                               (c.masterLeaves ? "ann" : "bob")));
        EXPECT_FALSE(stayer.net().inRoom());
        // Back in the menu, a new duel starts from there.
        EXPECT_FALSE(CastleMultiplayer::shared(*stayer.app).LocalCastle);
    }
}

TEST_F(DuelLeave, OpponentLeavingTheWaitingRoomTakesTheOtherBackToo) {
    DuelRig::battle(ann);
    // ann must have her castle before bob presses Battle, so that she is already waiting in a room
    // when he looks for one.
    ASSERT_TRUE(rig.stepUntil([&] { return ann.castle(true) != nullptr; }));
    DuelRig::battle(bob);
    // bob is in the waiting room once his castle exists; ann leaves before the game scene.
    ASSERT_TRUE(rig.stepUntil([&] { return bob.castle(true) != nullptr; }));
    ann.net().leaveRoom();
    ASSERT_TRUE(rig.stepUntil([&] { return bob.sceneName() == "Duel Menu"; }));
    EXPECT_FALSE(bob.net().inRoom());
}

TEST_F(DuelLeave, ResultStaysAfterTheOpponentLeaves) {
    rig.startDuel(ann, bob);
    // Only ann's castle falls, which ends the battle with bob as the winner; both then leave the
    // room without either calling leaveRoom here.
    for (CastlePart& part : ann.castle(true)->castleParts) part.strength = 0;
    ASSERT_TRUE(rig.stepUntil([&] { return !ann.net().inRoom() && !bob.net().inRoom(); }));
    // Time enough for a wrong return to the menu to show, since both players have just seen the
    // other leave.
    rig.step(60);
    EXPECT_EQ(ann.sceneName(), "Duel Game");
    EXPECT_EQ(bob.sceneName(), "Duel Game");
    EXPECT_TRUE(bob.ui()->battleResultPanel->activeSelf());
    auto* flow = bob.scene().findObjectOfType<InitializeGame>();
    EXPECT_TRUE(flow->BattleEnded());
    // Both castles are gone with the room.
    EXPECT_EQ(bob.castle(true), nullptr);
    // From the result, the menu button goes back and a new duel can start.
    flow->LoadMenu();
    rig.step(2);
    EXPECT_EQ(bob.sceneName(), "Duel Menu");
}

TEST_F(DuelLeave, BattleEndsOnceAndATieGoesToTheClient) {
    rig.startDuel(ann, bob);
    // Both castles are emptied with no step between, so a single collection finds both at zero and
    // has to settle the tie.
    for (CastlePart& part : ann.castle(true)->castleParts) part.strength = 0;
    for (CastlePart& part : ann.castle(false)->castleParts) part.strength = 0;
    CastleMultiplayer* master = ann.castle(true);
    // Called directly rather than through a step, so battleEnded can be checked at once and the
    // second ending follows in the same frame.
    master->CollectCastleStrengths(false);
    ASSERT_TRUE(master->battleEnded);
    // A second end changes nothing on the result.
    master->EndBattle(true);
    master->CollectCastleStrengths(false);
    ASSERT_TRUE(rig.stepUntil([&] { return !bob.net().inRoom(); }));
    rig.step(5);
    auto title = [](Player& p) { return p.ui()->battleResultTitle->getComponent<platform::Text>()->text; };
    EXPECT_EQ(title(ann), "DEFEAT");
    EXPECT_EQ(title(bob), "VICTORY");
}

}  // namespace
}  // namespace duel::test
