/*
 * Checks the duel's rules on the devices themselves: how the menu treats names and failed rooms,
 * which calls a device accepts from the other player, and how kills, income, castle strength and
 * the start banner behave. The menu tests drive a single player, while the DuelRules tests begin
 * in a started battle with ann as master client and bob as client. Some act on one device and step
 * the rig to see the effect on the other; others set a castle's fields directly to reach a state
 * that is hard to time.
 */
#include <gtest/gtest.h>

#include "duel_rig.h"
#include "platform/input/input.h"
#include "platform/net/message_codec.h"
#include "platform/net/network_view.h"
#include "platform/ui/input_field.h"

namespace duel::test {
namespace {

using platform::InputEvent;
using platform::KeyCode;
using platform::Value;
using platform::net::RpcTarget;

// Takes two frames, one for the key going down and one for it coming up, so that a second press of
// the same key counts as new. Only this player's app ticks; the server's clock stands still.
void press(Player& p, KeyCode key) {
    p.app->input().post({.kind = InputEvent::Kind::KeyDown, .key = key});
    p.app->tick(1.0 / 60.0);
    p.app->input().post({.kind = InputEvent::Kind::KeyUp, .key = key});
    p.app->tick(1.0 / 60.0);
}

TEST(DuelMenu, NamePanelStoresACleanNameAndTheEraseKeyWaitsWhileTyping) {
    DuelRig rig;
    Player& p = rig.add("");
    rig.step();
    MainMenu* menu = p.menu();
    ASSERT_TRUE(menu->nameScreen->activeSelf());
    menu->nameInput->setText("");
    menu->SubmitName();
    EXPECT_TRUE(menu->nameScreen->activeSelf()) << "an empty name is ignored";

    // Holds a tab and a control character. The field keeps both, and they are dropped only on
    // submitting: with the two typed letters the text becomes "peterpp".
    menu->nameInput->setText("pe\tte\x01r");
    menu->nameInput->activate();
    press(p, KeyCode::P);
    // A witness for the erase key: the value would be gone after the next press if the key still
    // erased while the field is active.
    p.app->prefs().setInt("gems", 5);
    press(p, KeyCode::P);
    EXPECT_EQ(p.app->prefs().getInt("gems"), 5) << "p typed into the name erases nothing";
    EXPECT_EQ(menu->nameInput->text(), "pe\tte\x01rpp");
    menu->nameInput->deactivate();
    menu->SubmitName();
    EXPECT_EQ(p.app->prefs().getString("Username"), "peterpp");
    EXPECT_EQ(p.net().nickName(), "peterpp");
    EXPECT_EQ(menu->nameLabel->text, "peterpp");
    EXPECT_FALSE(menu->nameScreen->activeSelf());

    // With the field inactive the same key erases the preferences, so the name is gone and gems
    // reads as 0 again.
    press(p, KeyCode::P);
    EXPECT_FALSE(p.app->prefs().hasKey("Username"));
    EXPECT_EQ(p.app->prefs().getInt("gems"), 0);
}

TEST(DuelMenu, StoredNameIsShownAndUsedAsNickname) {
    DuelRig rig;
    // A stored name is not taken as it stands: the line break goes and the 40 letters are cut to
    // 32, for the nickname as well as the label.
    Player& p = rig.add(std::string(40, 'z') + "\n");
    rig.step();
    EXPECT_FALSE(p.menu()->nameScreen->activeSelf());
    EXPECT_EQ(p.net().nickName(), std::string(32, 'z'));
    EXPECT_EQ(p.menu()->nameLabel->text, std::string(32, 'z'));
}

TEST(DuelMenu, FailedRoomCreationShowsTheMenuAgain) {
    // With no rooms allowed, creating one has to fail, which is the only way back to the menu
    // tested here.
    DuelRig rig(platform::net::ServerSettings{.maxRooms = 0});
    Player& p = rig.add("ann");
    rig.step();
    DuelRig::battle(p);
    // The menu hides at once on the press, before any answer; the half second of frames that
    // follows gives the refusal time to arrive and show it again.
    EXPECT_FALSE(p.menu()->mainUI->activeSelf());
    rig.step(30);
    EXPECT_TRUE(p.menu()->mainUI->activeSelf());
    EXPECT_EQ(p.sceneName(), "Duel Menu");
    // A second press tries again rather than waiting on the old attempt.
    DuelRig::battle(p);
    rig.step(30);
    EXPECT_TRUE(p.menu()->mainUI->activeSelf());
}

class DuelRules : public ::testing::Test {
protected:
    void SetUp() override { rig.startDuel(ann, bob); }
    // Dereferences the component unchecked, so the castle passed in must exist and carry a view.
    platform::net::NetworkView& viewOf(CastleMultiplayer* c) {
        return *c->getComponent<platform::net::NetworkView>();
    }
    // A call as a modified game would send it, past its own device's checks: straight onto the
    // player's connection (ann is connection 0, bob 1; their room is the server's first).
    void sendRaw(int connection, CastleMultiplayer* on, const char* operation, std::vector<Value> args) {
        rig.server.sendFromClient(connection, platform::net::encode(platform::net::Rpc{.roomId = 1,
                                                                                     .actor = 0,
                                                                                     .target = RpcTarget::Others,
                                                                                     .viewId = viewOf(on).id(),
                                                                                     .operation = operation,
                                                                                     .args = std::move(args)})
                                                  .bytes);
    }

    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

// The calls go out on bob's own castle, so owning the object is not enough: what counts is that
// the sender is not the master client.
TEST_F(DuelRules, MasterClientAnnouncementsFromTheClientAreRefused) {
    struct Case {
        const char* operation;
        std::vector<Value> args;
    } cases[] = {
        {"EndBattleClient", {Value(1.0f), Value(false), Value(0), Value(0)}},
        {"ClientKillNotification", {Value(std::string("Knight"))}},
        {"DestroyCastlePart", {Value(0)}},
        {"Disconnect", {}},
    };
    CastleMultiplayer* annSeesBob = ann.castle(false);
    for (const Case& c : cases) {
        ann.app->log().clear();
        sendRaw(1, bob.castle(true), c.operation, c.args);
        rig.step(3);
        EXPECT_TRUE(ann.app->log().contains(std::string("CastleMultiplayer.") + c.operation +
                                            " from actor 2: only the master client may call it"))
            << c.operation;
    }
    // One check for each effect the calls could have had: an ended battle, a fallen segment, a
    // left room and a closed game panel.
    EXPECT_FALSE(annSeesBob->battleEnded);
    for (const CastlePart& part : annSeesBob->castleParts) EXPECT_FALSE(part.destroyed);
    EXPECT_TRUE(ann.net().inRoom());
    EXPECT_TRUE(ann.ui()->gamePanel->activeSelf());
}

TEST_F(DuelRules, SegmentIndexOutsideTheCastleIsDroppedWithALogLine) {
    CastleMultiplayer* castle = bob.castle(false);
    // Ann is the master client, so her call is not refused for its sender and the index itself is
    // put to the test. Index -1 lies just below the range, 6 just past the segments 0 to 5, and 1
    // << 30 far outside.
    for (int index : {-1, 6, 1 << 30}) {
        bob.app->log().clear();
        sendRaw(0, ann.castle(true), "DestroyCastlePart", {Value(index)});
        rig.step(3);
        EXPECT_TRUE(bob.app->log().contains("DestroyCastlePart")) << index;
    }
    for (const CastlePart& part : castle->castleParts) EXPECT_FALSE(part.destroyed);
}

TEST_F(DuelRules, ClientKillNotificationAddsALabelThatGoesAway) {
    CastleMultiplayer* annCastle = ann.castle(true);
    // A fallen unit of the master client counts as a kill for the client, so the label belongs on
    // bob's screen and needs a few frames to get there.
    annCastle->UnitKilled("Master Unit", "Knight");
    EXPECT_EQ(annCastle->clientKills, 1);
    rig.step(3);
    GameUI* ui = bob.ui();
    ASSERT_EQ(ui->killList->transform().childCount(), 1);
    EXPECT_EQ(ui->killList->transform().child(0)->gameObject().getComponentInChildren<platform::Text>()->text,
              "ENEMY KNIGHT KILLED");
    annCastle->UnitKilled("Client Unit", "Archer");
    EXPECT_EQ(annCastle->masterKills, 1);
    // The reverse case: the kill is the master client's own, so the label is on ann's screen
    // without a step in between.
    EXPECT_EQ(ann.ui()->killList->transform().childCount(), 1);
    // 200 frames are about 3.3 seconds, enough for the label to be removed.
    rig.step(200);
    EXPECT_EQ(ui->killList->transform().childCount(), 0);
}

TEST_F(DuelRules, StartGameTwiceStartsTheBattleOnce) {
    CastleMultiplayer* own = ann.castle(true);
    float goldBefore = own->gold;
    ann.scene().findObjectOfType<InitializeGame>()->StartGame();
    own->Initialize();
    // Three income intervals plus two frames of margin. A second income loop started by the
    // repeated calls would pay about six amounts in this time instead of three.
    rig.step(int(60 * own->goldDelay * 3) + 2);
    EXPECT_EQ(own->gold, goldBefore + 3 * own->goldAmount);
}

TEST_F(DuelRules, ClientEstimateKeepsItsRateOnUpdatesWithoutTimeAndStaysAboveTheFloor) {
    CastleMultiplayer* view = bob.castle(false);
    // Waits for a first update from ann, since the start strengths read below are not known before
    // it.
    ASSERT_TRUE(
        rig.stepUntil([&] { return view->lastSerializeTime > 0 && view->masterCastleStrengthStart > 0; }));
    float start = view->clientCastleStrengthStart;
    // Two updates that fall in the same instant.
    view->lastClientCastleStrength = start;
    view->lastMasterCastleStrength = view->masterCastleStrengthStart;
    // Makes the last update half a second old, so a loss of 50 gives a speed of 50 / 0.5 = 100 per
    // second.
    view->lastSerializeTime = bob.app->time().time() - 0.5f;
    view->EstimateCastleStrength(view->masterCastleStrengthStart, start - 50);
    EXPECT_FLOAT_EQ(view->strengthbarSpeedClient, 100);
    // Now the interval is zero and a plain division would give an infinite or undefined speed; the
    // earlier 100 has to stay.
    view->lastSerializeTime = bob.app->time().time();
    view->EstimateCastleStrength(view->masterCastleStrengthStart, start - 50);
    EXPECT_FLOAT_EQ(view->strengthbarSpeedClient, 100);
    EXPECT_TRUE(std::isfinite(view->strengthbarSpeedClient));

    // Without new updates the estimate runs for one interval's worth and no further.
    view->clientCastleStrength = start;
    ann.net().setStreamRate(0);
    // Lets updates already under way arrive before bob's device is left to run alone.
    rig.step(6);
    bob.net().setStreamRate(0);
    // Four seconds at 100 per second would take off 400, but the estimate has to stop at the 50
    // last reported. Only bob's app ticks, so nothing new comes from ann.
    for (int i = 0; i < 240; ++i) bob.app->tick(1.0 / 60.0);
    EXPECT_FLOAT_EQ(view->clientCastleStrength, start - 50);
    EXPECT_GE(view->masterCastleStrength, 0);
}

TEST_F(DuelRules, BannerShowsAnEmptyNameWhenTheOpponentIsGone) {
    auto* flow = ann.scene().findObjectOfType<InitializeGame>();
    bob.net().leaveRoom();
    // Ann's device learns of the departure only after some frames, and the banner must be built
    // after that for nextPlayer to be null.
    ASSERT_TRUE(rig.stepUntil([&] { return ann.app->log().contains("OnPlayerLeftRoom() bob"); }));
    ASSERT_EQ(ann.net().nextPlayer(), nullptr);
    // The labels are read without a tick in between, so the routine has to fill them before its
    // first wait.
    flow->startRoutine(flow->ShowStartUI());
    EXPECT_EQ(flow->enemyPlayerName[0]->text, "");
    EXPECT_EQ(flow->localPlayerName[0]->text, "ann");
}

}  // namespace
}  // namespace duel::test
