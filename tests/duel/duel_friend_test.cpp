// A duel with a friend over the loopback room server: one player makes a room with a code, the
// other types it, and the two go on to the game while a stranger pressing Battle never lands in
// their room; refusals are shown in the friend panel.

#include <gtest/gtest.h>

#include "duel/lobby.h"
#include "duel_rig.h"
#include "platform/content/content.h"
#include "platform/input/input.h"
#include "platform/net/room_code.h"

namespace duel::test {
namespace {

bool inBattle(Player& p) {
    CastleMultiplayer* own = p.castle(true);
    CastleMultiplayer* other = p.castle(false);
    return own && other && own->gameUI && other->gameUI;
}

platform::GameObject* object(Player& p, const std::string& path) { return p.scene().findByPath(path).get(); }

std::string textOf(Player& p, const std::string& path) {
    platform::GameObject* o = object(p, path);
    auto* text = o ? o->getComponent<platform::Text>() : nullptr;
    return text ? text->text : "<none>";
}

bool active(Player& p, const std::string& path) {
    platform::GameObject* o = object(p, path);
    return o && o->activeInHierarchy();
}

// ann makes a room for a friend and waits in the lobby with its code on screen.
std::string annMakesARoom(DuelRig& rig, Player& ann) {
    ann.menu()->PlayAFriend();
    EXPECT_TRUE(active(ann, "Canvas/Friend panel"));
    ann.menu()->CreateFriendRoom();
    EXPECT_TRUE(rig.stepUntil([&] {
        return ann.sceneName() == "Duel Lobby" && !ann.net().roomCode().empty() && ann.castle(true) &&
               textOf(ann, "Canvas/Code text") != "";
    }));
    return ann.net().roomCode();
}

void types(Player& p, const std::string& code) {
    p.menu()->PlayAFriend();
    p.menu()->codeInput->setText(code);
    p.menu()->JoinFriendRoom();
}

TEST(DuelFriend, TheFriendTypesTheCodeAndBothPlayWhileAStrangerWaitsElsewhere) {
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    Player& cat = rig.add("cat");
    rig.step();
    std::string code = annMakesARoom(rig, ann);
    EXPECT_TRUE(platform::net::RoomCode::isValid(code));
    EXPECT_EQ(textOf(ann, "Canvas/Code text"), "Code for your friend: " + code);
    EXPECT_TRUE(ann.app->log().contains("Room code for your friend: " + code));

    DuelRig::battle(cat);
    ASSERT_TRUE(rig.stepUntil([&] { return cat.sceneName() == "Duel Lobby" && cat.castle(true); }));
    EXPECT_NE(cat.net().roomId(), ann.net().roomId());
    EXPECT_EQ(ann.net().playerCount(), 1);

    // Typed as a person might, in small letters with a space.
    std::string typed = code.substr(0, 3) + " " + code.substr(3);
    for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
    types(bob, typed);
    ASSERT_TRUE(rig.stepUntil([&] { return inBattle(ann) && inBattle(bob); }));
    EXPECT_TRUE(ann.net().isMasterClient());
    EXPECT_EQ(bob.net().roomId(), ann.net().roomId());
    EXPECT_EQ(ann.sceneName(), "Duel Game");
    EXPECT_EQ(bob.sceneName(), "Duel Game");
    EXPECT_EQ(cat.net().playerCount(), 1);
    EXPECT_EQ(cat.sceneName(), "Duel Lobby");
}

TEST(DuelFriend, AWrongCodeIsRefusedInTheFriendPanelAndTheRightOneStillWorks) {
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    rig.step();
    std::string code = annMakesARoom(rig, ann);
    std::string wrong = code;
    wrong[5] = wrong[5] == '2' ? '3' : '2';
    types(bob, wrong);
    ASSERT_TRUE(rig.stepUntil([&] { return active(bob, "Canvas/Friend panel"); }));
    EXPECT_EQ(textOf(bob, "Canvas/Friend panel/Message"),
              "No room has the code " + wrong + "; check it with your friend.");
    EXPECT_TRUE(active(bob, "Canvas/Main panel"));
    EXPECT_EQ(bob.sceneName(), "Duel Menu");

    types(bob, code);
    ASSERT_TRUE(rig.stepUntil([&] { return inBattle(ann) && inBattle(bob); }));
}

TEST(DuelFriend, ACodeThatIsNoCodeIsRefusedBeforeAnythingIsSent) {
    DuelRig rig;
    Player& bob = rig.add("bob");
    rig.step();
    for (const char* typed : {"", "ABC", "ABCDE0", "ABCDEFG"}) {
        SCOPED_TRACE(typed);
        types(bob, typed);
        rig.step(2);
        EXPECT_EQ(textOf(bob, "Canvas/Friend panel/Message"),
                  "A room code is six letters and digits, as your friend's screen shows it.");
        EXPECT_TRUE(active(bob, "Canvas/Friend panel"));
        EXPECT_FALSE(bob.net().connected());
    }
}

TEST(DuelFriend, AnExpiredCodeIsRefusedAndTheWaitingPlayerIsTold) {
    DuelRig rig(platform::net::ServerSettings{.roomCodeSeconds = 3});
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    rig.step();
    std::string code = annMakesARoom(rig, ann);
    ASSERT_TRUE(rig.stepUntil([&] { return ann.net().roomCode().empty(); }, 400));
    rig.step();
    EXPECT_EQ(textOf(ann, "Canvas/Code text"), "The code has expired: leave and make a new room.");
    types(bob, code);
    ASSERT_TRUE(rig.stepUntil([&] { return active(bob, "Canvas/Friend panel"); }));
    EXPECT_EQ(textOf(bob, "Canvas/Friend panel/Message"),
              "The code " + code + " has expired; ask your friend for a new one.");
    EXPECT_EQ(ann.net().playerCount(), 1);
}

// The touch layout of the game scene: a choice on a desktop, automatic on a touch screen. Each
// device plays its own layout of the one scene the master client loads.
TEST(DuelFriend, TheTouchLayoutChoiceMakesTheLobbyPickTheTouchGameSceneOnThisDeviceOnly) {
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
    rig.step();
    EXPECT_EQ(textOf(ann, "Canvas/Main panel/Touch layout button/Text"), "Touch layout: off");
    ann.menu()->ToggleTouchLayout();
    EXPECT_EQ(textOf(ann, "Canvas/Main panel/Touch layout button/Text"), "Touch layout: on");
    // A finger on bob's screen.
    bob.app->input().post({.kind = platform::InputEvent::Kind::Touch, .position = {5, 5}, .finger = 0});
    rig.step();
    bob.app->input().post({.kind = platform::InputEvent::Kind::Touch,
                           .position = {5, 5},
                           .finger = 0,
                           .phase = platform::TouchPhase::Ended});
    rig.step();
    EXPECT_TRUE(MainMenu::shared(*bob.app).touchLayout);
    EXPECT_EQ(textOf(bob, "Canvas/Main panel/Touch layout button/Text"), "Touch layout: on");
    // Chosen off on the touch screen: the next touch leaves it off.
    bob.menu()->ToggleTouchLayout();
    bob.app->input().post({.kind = platform::InputEvent::Kind::Touch, .position = {5, 5}, .finger = 1});
    rig.step();
    EXPECT_FALSE(MainMenu::shared(*bob.app).touchLayout);
    bob.app->input().post({.kind = platform::InputEvent::Kind::Touch,
                           .position = {5, 5},
                           .finger = 1,
                           .phase = platform::TouchPhase::Ended});

    std::string code = annMakesARoom(rig, ann);
    auto* lobby = ann.scene().findObjectOfType<Lobby>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->gameScene, "Duel Game");
    EXPECT_EQ(lobby->localGameScene(), "Duel Game Mobile");
    types(bob, code);
    ASSERT_TRUE(rig.stepUntil([&] { return bob.sceneName() == "Duel Lobby" && bob.castle(true); }));
    EXPECT_EQ(bob.scene().findObjectOfType<Lobby>()->localGameScene(), "Duel Game");
    // ann loads the game scene in her layout, bob in his; where the touch scene is missing, its
    // player gets the desktop one rather than nothing.
    ASSERT_TRUE(rig.stepUntil(
        [&] { return ann.sceneName().starts_with("Duel Game") && bob.sceneName() == "Duel Game"; }));
    if (!ann.app->content().hasScene("Duel Game Mobile"))
        EXPECT_TRUE(
            ann.app->log().contains("Scene \"Duel Game Mobile\" not found: \"Duel Game\" loaded instead"));
    else
        EXPECT_EQ(ann.sceneName(), "Duel Game Mobile");
}

}  // namespace
}  // namespace duel::test
