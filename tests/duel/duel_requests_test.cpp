/*
 * Lets bob act as a modified client and checks that ann's device, as master client, decides what
 * his requests may do. Calls are encoded by hand and put on bob's connection, the rig is stepped
 * so that they can arrive, and then ann's log, her unit count and her account of bob's gold are
 * read. Both tests start from a running duel, and the log is cleared before a refusal is looked
 * for, so that a matching line cannot stem from an earlier request.
 */
#include <gtest/gtest.h>

#include "duel/unit.h"
#include "duel_rig.h"
#include "platform/net/message_codec.h"

namespace duel::test {
namespace {

using platform::Value;
using platform::Vector3;
using platform::net::RpcTarget;

// The client as a modified game: its calls go straight onto its connection (bob is connection 1 of
// the server's first room), past every check its own device would make before sending.
class DuelRequests : public ::testing::Test {
protected:
    void SetUp() override {
        rig.startDuel(ann, bob);
        annSeesBob = ann.castle(false);
    }
    // The view id comes from bob's own castle, while the call is addressed to the master client,
    // so it concerns the castle that annSeesBob points to on ann's device. The tests step the rig
    // after this before they look for an effect.
    void sendRaw(const char* operation, std::vector<Value> args) {
        auto* view = bob.castle(true)->getComponent<platform::net::NetworkView>();
        rig.server.sendFromClient(1, platform::net::encode(platform::net::Rpc{.roomId = 1,
                                                                            .actor = 0,
                                                                            .target = RpcTarget::MasterClient,
                                                                            .viewId = view->id(),
                                                                            .operation = operation,
                                                                            .args = std::move(args)})
                                         .bytes);
    }
    int units() { return int(ann.scene().findObjectsOfType<Unit>().size()); }
    // Bob's gold as ann's device accounts for it, at the time of ann's clock. What bob's own
    // device believes he has plays no part.
    float ledger() { return annSeesBob->clientLedger().gold(ann.app->time().time()); }

    // Has to stand before the players: their initialisers call add on it, and both are references
    // to objects the rig owns.
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    CastleMultiplayer* annSeesBob = nullptr;
};

TEST_F(DuelRequests, RequestsTheClientCouldNotHaveMadeAreRefusedAndChangeNothing) {
    // Ann has a unit the client might try to command.
    ann.castle(true)->SpawnUnit({-20, 0.25f, 0}, true, 0);
    rig.step(3);
    ASSERT_EQ(units(), 1);
    Unit* annsUnit = ann.scene().findObjectOfType<Unit>();
    int annsUnitId = annsUnit->getComponent<platform::net::NetworkView>()->id();

    // The spawn rows name the reason in the expected log text, so a refusal on other grounds fails
    // the row. Troop 3 is the first index past a list of three and -1 the one below it, while x
    // 1.9 has the client's sign but lies too near the middle.
    struct Case {
        const char* what;
        const char* operation;
        std::vector<Value> args;
        const char* logged;
    } cases[] = {
        {"a spawn it cannot pay for", "ClientSpawn", {Value(Vector3{30, 0.25f, 0}), Value(2)},
         "ClientSpawn refused: price 250"},
        {"a bomb before it could load", "BombRPC", {Value(Vector3{-20, 0, 0})}, "BombRPC refused"},
        {"a spawn on the master client's half", "ClientSpawn", {Value(Vector3{-30, 0.25f, 0}), Value(0)},
         "ClientSpawn refused: x -30 is not on the client's side"},
        {"a spawn in the middle strip", "ClientSpawn", {Value(Vector3{1.9f, 0.25f, 0}), Value(0)},
         "ClientSpawn refused: x 1.9"},
        {"a troop outside the list", "ClientSpawn", {Value(Vector3{30, 0.25f, 0}), Value(3)},
         "ClientSpawn refused: troop 3 of 3"},
        {"the skeleton code", "ClientSpawn", {Value(Vector3{30, 0.25f, 0}), Value(-1)},
         "ClientSpawn refused: troop -1 of 3"},
        {"an order to the master client's unit", "MoveSelectedRPC",
         {Value(Vector3{10, 0, 10}), Value(std::vector<std::int32_t>{annsUnitId, 987654})},
         "MoveSelectedRPC refused for view"},
    };
    // Enough time for some income but not for a 250 troop, nor for a bomb.
    ASSERT_TRUE(rig.stepUntil([&] { return ledger() >= 100; }));
    for (const Case& c : cases) {
        ann.app->log().clear();
        float goldBefore = ledger();
        sendRaw(c.operation, c.args);
        rig.step(3);
        EXPECT_TRUE(ann.app->log().contains(c.logged)) << c.what;
        EXPECT_EQ(units(), 1) << c.what;
        // Income may arrive during the three frames, so the gold can rise but must not fall; a
        // fall would mean that the refused request was charged for.
        EXPECT_GE(ledger(), goldBefore) << c.what;
    }
    // A position still at the origin means no order was taken; the refused one asked for (10, 0,
    // 10), whose squared length is 200.
    EXPECT_TRUE(annsUnit->clickedPosition.sqrMagnitude() < 1e-10f) << "ann's unit took no order";

    // A unit the client makes itself is refused and gone from both devices.
    ann.app->log().clear();
    bob.net().instantiate("Duel knight", {30, 0.25f, 0}, platform::Quaternion::identity());
    rig.step(6);
    EXPECT_TRUE(ann.app->log().contains("Instantiation of \"Duel knight\" by actor 2 refused"));
    EXPECT_EQ(units(), 1);
    // The one unit left on bob's device is his copy of ann's.
    EXPECT_EQ(bob.scene().findObjectsOfType<Unit>().size(), 1u);

    // The same client asking within the rules is served.
    sendRaw("ClientSpawn", {Value(Vector3{30, 0.25f, 0}), Value(0)});
    rig.step(3);
    // Ann's unit and the new one. This also shows that the refusals above did not come from a
    // connection that had stopped delivering.
    EXPECT_EQ(units(), 2);
}

TEST_F(DuelRequests, RequestsOutsideTheBattleAreRefused) {
    // Set on ann's copy only, so the refusals have to rest on the master client's own state.
    annSeesBob->battleEnded = true;
    for (const char* operation : {"ClientSpawn", "BombRPC", "MoveSelectedRPC"}) {
        ann.app->log().clear();
        // The arguments fit each operation, and the spawn is the same one that is served during a
        // battle in the test above.
        if (std::string(operation) == "ClientSpawn")
            sendRaw(operation, {Value(Vector3{30, 0.25f, 0}), Value(0)});
        else if (std::string(operation) == "BombRPC")
            sendRaw(operation, {Value(Vector3{30, 0, 0})});
        else
            sendRaw(operation, {Value(Vector3{30, 0, 0}), Value(std::vector<std::int32_t>{})});
        rig.step(3);
        EXPECT_TRUE(ann.app->log().contains(std::string(operation) + " refused: the battle is not running"))
            << operation;
    }
    EXPECT_EQ(units(), 0);
}

}  // namespace
}  // namespace duel::test
