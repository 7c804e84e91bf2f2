/*
 * Plays one whole duel between two players in one process, from the shared game scene to the
 * result panels. It is a single long test whose stages build on each other: the damage stage needs
 * the strengths received at the start, and the kill counts must be set before the castle falls.
 * Most checks run on both devices, since what is under test is that the master client's state
 * shows up alike on the other side.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "duel_rig.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace duel::test {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Ref;

// Inactive objects are left out, so a hidden leftover of the same name does not raise the count.
int countNamed(Player& p, const std::string& name) {
    int n = 0;
    for (const auto& o : p.scene().objects())
        if (o->name() == name && o->activeInHierarchy()) ++n;
    return n;
}

std::string textOf(const Ref<GameObject>& object) {
    auto* t = object ? object->getComponentInChildren<platform::Text>(true) : nullptr;
    return t ? t->text : "<none>";
}

class DuelFlow : public ::testing::Test {
protected:
    // Must stay declared before the two references: members are initialised in order, and both
    // players come from this rig.
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

TEST_F(DuelFlow, TwoPlayersMeetPlayAndSeeTheResult) {
    rig.startDuel(ann, bob);
    ASSERT_TRUE(ann.net().isMasterClient());
    EXPECT_EQ(ann.sceneName(), "Duel Game");
    EXPECT_EQ(bob.sceneName(), "Duel Game");
    EXPECT_TRUE(ann.app->log().contains("Second player entered (bob)"));

    // Both devices tag the same castles alike, and the opponent's camera rig is off.
    for (Player* p : {&ann, &bob}) {
        // castle(true) is the player's own castle and castle(false) the opponent's, so the
        // master's castle is castle(true) for ann but castle(false) for bob.
        bool isMaster = p == &ann;
        CastleMultiplayer* master = p->castle(isMaster);
        CastleMultiplayer* client = p->castle(!isMaster);
        EXPECT_EQ(master->castleParts[0].castlePart->tag(), "Master Castle");
        EXPECT_EQ(client->castleParts[0].castlePart->tag(), "Client Castle");
        EXPECT_LT(master->transform().position().x, 0);
        EXPECT_GT(client->transform().position().x, 0);
        EXPECT_EQ(CastleMultiplayer::shared(*p->app).LocalCastle.get(), &p->castle(true)->gameObject());
        EXPECT_FALSE(p->castle(false)->transform().find("Camera rig")->gameObject().activeSelf());
        EXPECT_TRUE(p->castle(true)->transform().find("Camera rig")->gameObject().activeSelf());
        // The left bar is the local side's colour; the master client's flags are red on both.
        EXPECT_EQ(p->ui()->leftCastleStrengthBar->color,
                  p->castle(true)->*(isMaster ? &CastleMultiplayer::masterClientColor
                                              : &CastleMultiplayer::clientColor));
        // Side decides the colour: a flag at x = -3 must be red on both screens, one at x = 3
        // blue.
        for (const Ref<GameObject>& flag : p->scene().findAllWithTag("Flag")) {
            Color c = flag->getComponent<platform::MeshRenderer>()->color;
            EXPECT_EQ(c, flag->transform().position().x < 0 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
        }
    }
    rig.step(20);
    auto* annBanner = ann.scene().find("Enemy player name")->getComponent<platform::Text>();
    auto* bobBanner = bob.scene().find("Enemy player name")->getComponent<platform::Text>();
    EXPECT_EQ(annBanner->text, "bob");
    EXPECT_EQ(bobBanner->text, "ann");
    EXPECT_EQ(bob.scene().find("Local player name")->getComponent<platform::Text>()->text, "bob");

    // Damage to the client's castle on the master client reaches the client by the estimate.
    CastleMultiplayer* annMaster = ann.castle(true);
    CastleMultiplayer* annClient = ann.castle(false);
    CastleMultiplayer* bobView = bob.castle(false);
    // The start value on bob's device is 0 until it arrives from the master client. It is compared
    // with the total before the first blow, while that total is still undamaged.
    ASSERT_TRUE(rig.stepUntil([&] { return bobView->clientCastleStrengthStart > 0; }));
    float start = bobView->clientCastleStrengthStart;
    EXPECT_EQ(start, annClient->TotalStrength());
    GameObject& wall = *annClient->castleParts[1].castlePart;
    for (int i = 0; i < 120; ++i) {
        annClient->AttackCastle(wall, 60);
        rig.step();
    }
    // The two bounds allow for delay. bob must have seen more than 60 of damage, and his figure
    // may lag above ann's but not drop 60 or more below it: with 5000 on ann's side, his must
    // exceed 4940.
    EXPECT_LT(bobView->clientCastleStrength, start - 60);
    EXPECT_GT(bobView->clientCastleStrength, annMaster->clientCastleStrength - 60);
    EXPECT_EQ(textOf(Ref<GameObject>(&bob.ui()->leftCastleStrengthText->gameObject())),
              std::to_string(long(bobView->clientCastleStrength)));

    // A segment falls once on both devices.
    GameObject& gate = *annClient->castleParts[0].castlePart;
    // All three blows land before the next step, so hits repeated on one segment must still leave
    // exactly one fracture object on each device.
    for (int i = 0; i < 3; ++i) annClient->AttackCastle(gate, 1e6f);
    rig.step(5);
    for (Player* p : {&ann, &bob}) {
        // p == &bob picks the client's castle on either device: bob's own, ann's opponent.
        EXPECT_TRUE(p->castle(p == &bob)->castleParts[0].destroyed);
        EXPECT_FALSE(p->castle(p == &bob)->castleParts[0].castlePart);
        EXPECT_EQ(countNamed(*p, "Castle gate fracture"), 1);
    }

    // The client's castle falls: the master client wins, and the kill counts cross over.
    annMaster->masterKills = 3;
    annMaster->clientKills = 1;
    for (CastlePart& part : annClient->castleParts) part.strength = 0;
    rig.step();
    // Leaving the room takes both castles with it; the match flow remembers the end.
    EXPECT_TRUE(ann.scene().findObjectOfType<InitializeGame>()->BattleEnded());
    ASSERT_TRUE(rig.stepUntil([&] { return !ann.net().inRoom() && !bob.net().inRoom(); }));
    // Further steps after both have left the room show that the result stays up and neither player
    // is sent to the menu.
    rig.step(30);
    for (Player* p : {&ann, &bob}) {
        EXPECT_EQ(p->sceneName(), "Duel Game");
        GameUI* ui = p->ui();
        EXPECT_TRUE(ui->battleResultPanel->activeSelf());
        EXPECT_FALSE(ui->gamePanel->activeSelf());
    }
    EXPECT_EQ(textOf(ann.ui()->battleResultTitle), "VICTORY");
    EXPECT_EQ(textOf(bob.ui()->battleResultTitle), "DEFEAT");
    EXPECT_EQ(ann.ui()->battleResultKilledEnemies->text, "3");
    EXPECT_EQ(ann.ui()->battleResultKilledAllies->text, "1");
    EXPECT_EQ(bob.ui()->battleResultKilledEnemies->text, "1");
    EXPECT_EQ(bob.ui()->battleResultKilledAllies->text, "3");
    // The duration is only compared between the devices, as its value depends on how many steps
    // the duel took.
    EXPECT_EQ(ann.ui()->battleResultDuration->text, bob.ui()->battleResultDuration->text);
    EXPECT_EQ(ann.ui()->battleResultPanel->getComponent<platform::Image>()->color,
              Color(0.12f, 0.45f, 0.18f, 0.92f));
}

}  // namespace
}  // namespace duel::test
