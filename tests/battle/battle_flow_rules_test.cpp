/*
 * Runs the battle flow of Manager on a canvas built in code and checks mission texts, the held
 * start, castle strength, victory, defeat and the unit panel. Flow creates the widgets and castle
 * parts first, then the Manager, and runs one frame so that it has looked them up. Tests change
 * castle lives, kill counts or the clock, run another frame and read the outcome from
 * Manager::Shared, the panels and the time scale. The battle stands still at time scale 0 until
 * startGame(), and stops again on victory or defeat.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/castle.h"
#include "battle/character.h"
#include "battle/manager.h"
#include "battle/unit_builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace platform;
using battle::Castle;
using battle::Manager;
using battle::test::BattleWorld;

namespace {

// A zero count or time means no such goal, and so does a negative count.
struct Mission {
    bool destroyCastle = false;
    int killEnemies = 0;
    int timeSeconds = 0;
};

// Every panel and label the battle flow looks up, one castle part a side, and the flow on "Manager".
class Flow {
public:
    // Zero lives for a side leaves its castle part out altogether, which is a different case from
    // a part broken later.
    explicit Flow(Mission mission = {}, float playerLives = 100, float enemyLives = 100) {
        GameObject& canvas = world.object("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        for (const char* name : {"Game over panel", "Victory panel", "Game panel", "Show/hide minimap"})
            child(name, canvas);
        child("Character panel", canvas);
        child("Text", child("Show/hide units", canvas)).addComponent<Text>().text = "-";
        child("Text", child("Amount of units label", canvas)).addComponent<Text>();
        for (const char* side : {"Player", "Enemy"}) {
            child(std::string(side) + " castle strength text", canvas).addComponent<Text>();
            child(std::string(side) + " castle strength bar", canvas).addComponent<Image>();
        }
        child("Start panel", canvas).addComponent<CanvasGroup>();
        child("Mission text", child("Mission", canvas)).addComponent<Text>();
        if (playerLives != 0) part("Player Castle", playerLives);
        if (enemyLives != 0) part("Enemy Castle", enemyLives);

        GameObject& holder = world.object("Manager");
        // Held inactive while the component is added and its mission filled in, so the Manager
        // starts up with these values rather than its defaults.
        holder.setActive(false);
        manager = &holder.addComponent<Manager>();
        manager->destroyCastle = mission.destroyCastle;
        manager->killEnemies = mission.killEnemies;
        manager->timeSeconds = mission.timeSeconds;
        manager->fadespeed = 2;
        holder.setActive(true);
        world.run(1);
    }

    GameObject& child(const std::string& name, GameObject& parent) {
        GameObject& go = world.scene().createObject(name, &parent.transform());
        go.addComponent<RectTransform>();
        return go;
    }
    Castle& part(const std::string& tag, float lives) {
        GameObject& go = world.object(tag + " part", {}, tag);
        auto& c = go.addComponent<Castle>();
        c.lives = lives;
        return c;
    }

    Manager::Shared& shared() { return Manager::shared(*world.app); }
    // A path under the canvas, or the name of a widget with a '/' in it ("Show/hide units").
    GameObject& widget(const std::string& path) {
        Ref<GameObject> o = world.scene().findByPath("Canvas/" + path);
        if (!o) o = world.scene().find(path);
        if (!o) throw std::runtime_error("no widget " + path);
        return *o;
    }
    std::string text(const std::string& path) {
        return widget(path).getComponentInChildren<Text>(true)->text;
    }
    bool shown(const std::string& path) { return widget(path).activeSelf(); }
    float fill(const std::string& path) { return widget(path).getComponent<Image>()->fillAmount(); }
    float timeScale() { return world.app->time().timeScale(); }

    BattleWorld world;
    Manager* manager;
};

}  // namespace

// The castle goal hides the others: {true, 10, 60} mentions neither kills nor time. A count of −3
// reads as no kill goal, and kills with time give the two-line form.
TEST(BattleFlowMission, TextsFollowTheMissionInOrder) {
    struct Case {
        Mission mission;
        const char* text;
    } cases[] = {
        {{true, 10, 60}, "Destroy castle of the opponent"},
        {{false, 0, 0}, "No mission"},
        {{false, -3, 45}, "Battle at least 45 seconds."},
        {{false, 12, 0}, "Kill 12 enemies."},
        {{false, 10, 60}, "- Kill 10 enemies. \n- Battle at least 60 seconds."},
    };
    for (const Case& k : cases) {
        Flow f(k.mission);
        EXPECT_EQ(f.text("Mission/Mission text"), k.text);
        EXPECT_FALSE(f.shown("Mission"));
        f.manager->openMissionPanel();
        EXPECT_TRUE(f.shown("Mission"));
    }
}

TEST(BattleFlowStart, HoldsTheBattleUntilStartThenFadesTheStartPanel) {
    Flow f({.timeSeconds = 1});
    f.shared().enemiesKilled = 4;
    EXPECT_EQ(f.timeScale(), 0);
    EXPECT_TRUE(f.shown("Start panel"));
    EXPECT_FALSE(f.shown("Game panel"));
    EXPECT_FALSE(f.shown("Game over panel"));
    EXPECT_FALSE(f.shown("Victory panel"));
    float before = f.manager->time;  // the first frame ran on the clock as it found it
    // Five seconds are far past the 1 s goal; the stopped clock is what keeps victory away.
    f.world.runFor(5);
    EXPECT_EQ(f.manager->time, before);
    EXPECT_FALSE(f.shared().victory) << "no victory by time before the start";
    EXPECT_EQ(f.text("Amount of units label"), "Player Units: 0  |  Enemy Units: 0  |  Selected Units: 0");

    f.manager->startGame();
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_TRUE(f.manager->fading);
    EXPECT_FALSE(f.shown("Start panel"));
    EXPECT_TRUE(f.shown("Game panel"));
    // The panel object is already inactive, yet the alpha of its group goes on falling, so the
    // fade does not depend on the panel being active. With fadespeed 2, 1 − 2 × 0.25 leaves 0.5,
    // and another half second is more than enough to reach zero.
    auto* group = f.world.scene().findByPath("Canvas/Start panel")->getComponent<CanvasGroup>();
    f.world.runFor(0.25);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    f.world.runFor(0.5);
    EXPECT_FALSE(f.manager->fading);
    EXPECT_LE(group->alpha, 0);
}

// The bars divide by the strength found at the start, here 25.8 and 1: 12.9 lives show "12" and
// half a bar. Counting the −5 part would give 7.9 and "7".
TEST(BattleFlowStrength, TextsTruncateAndBarsShowTheShareLeft) {
    Flow f({}, 25.8f, 1);
    f.part("Player Castle", -5);  // a broken part adds nothing
    Castle& enemy = *f.world.scene().find("Enemy Castle part")->getComponent<Castle>();
    struct Step {
        float player, enemy;
        const char *playerText, *enemyText;
    } steps[] = {{12.9f, 0.5f, "12", "0"}, {25.8f, 1, "25", "1"}};
    // Two parts now have this name; the steps rely on getting the first one, made with 25.8 lives.
    Castle& player = *f.world.scene().find("Player Castle part")->getComponent<Castle>();
    for (const Step& s : steps) {
        player.lives = s.player;
        enemy.lives = s.enemy;
        f.world.run(1);
        EXPECT_EQ(f.text("Player castle strength text"), s.playerText);
        EXPECT_EQ(f.text("Enemy castle strength text"), s.enemyText);
        EXPECT_FLOAT_EQ(f.fill("Player castle strength bar"), s.player / 25.8f);
        EXPECT_FLOAT_EQ(f.fill("Enemy castle strength bar"), s.enemy);
    }
}

TEST(BattleFlowStrength, ASideWithoutCastleAtTheStartShowsAnEmptyBar) {
    Flow f({}, 100, 0);
    // With a start strength of zero the share left would be 0 / 0, so an empty bar has to come
    // from treating this case apart.
    EXPECT_EQ(f.manager->enemyCastleStrengthStart, 0);
    EXPECT_EQ(f.fill("Enemy castle strength bar"), 0);
    EXPECT_FALSE(f.shared().victory) << "no destroyCastle goal";
}

// A fallen enemy castle wins when it is the goal, even with a time goal still open. Otherwise each
// kill or time goal that is set must be met: 10 kills past 60 s win, 10 at 30 s or 9 past 60 s do
// not. Without a goal nothing wins, not even 99 kills and 1000 s.
TEST(BattleFlowEnd, TheFourVictoryRules) {
    struct Case {
        const char* name;
        Mission mission;
        int kills;
        bool enemyCastleGone;
        float time;
        bool won;
    } cases[] = {
        {"castle destroyed", {true, 0, 0}, 0, true, 1, true},
        {"castle destroyed without the goal", {false, 0, 0}, 0, true, 1, false},
        {"castle goal beside a time goal", {true, 0, 600}, 0, true, 1, true},
        {"kills before the time", {false, 10, 60}, 10, false, 30, false},
        {"kills and time", {false, 10, 60}, 10, false, 60, true},
        {"time but too few kills", {false, 10, 60}, 9, false, 60, false},
        {"time only, reached", {false, 0, 60}, 0, false, 60, true},
        {"kills only, jumping past", {false, 10, 0}, 12, false, 1, true},
        {"kills only, one short", {false, 10, 0}, 9, false, 1, false},
        {"no mission", {false, 0, 0}, 99, true, 1000, false},
    };
    for (const Case& k : cases) {
        Flow f(k.mission);
        f.manager->startGame();
        f.world.run(1);
        if (k.enemyCastleGone) f.world.scene().find("Enemy Castle part")->getComponent<Castle>()->lives = 0;
        f.shared().enemiesKilled = k.kills;
        // Exactly at the mark with the clock stopped is not past it; the next frame of game time is.
        f.manager->time = k.time;
        f.world.app->time().setTimeScale(0);
        f.world.run(1);
        // Looks at time goals alone: castle or kill-only wins do not wait for the clock and may
        // already stand after this frame.
        EXPECT_FALSE(f.shared().victory && !k.enemyCastleGone && k.mission.timeSeconds > 0) << k.name;
        f.world.app->time().setTimeScale(1);
        f.world.run(1);
        EXPECT_EQ(f.shared().victory, k.won) << k.name;
        EXPECT_EQ(f.shown("Victory panel"), k.won) << k.name;
        EXPECT_FALSE(f.shared().gameOver) << k.name;
        if (k.won) {
            EXPECT_EQ(f.timeScale(), 0) << k.name;
        }
    }
}

TEST(BattleFlowEnd, DefeatWhenThePlayersCastleFallsOrOnSurrender) {
    for (bool surrender : {false, true}) {
        Flow f({.timeSeconds = 1});
        f.manager->startGame();
        // Half a second stays short of the 1 s time goal, so defeat comes first; the 5 s further
        // down would reach the goal if the clock still ran.
        f.world.runFor(0.5);
        if (surrender)
            f.manager->surrender();
        else
            f.world.scene().find("Player Castle part")->getComponent<Castle>()->lives = 0;
        f.world.run(1);
        EXPECT_TRUE(f.shared().gameOver);
        EXPECT_EQ(f.timeScale(), 0);
        EXPECT_TRUE(f.shown("Game over panel"));
        f.world.runFor(5);
        EXPECT_FALSE(f.shared().victory) << "the clock stopped before the time goal";
    }
}

TEST(BattleFlowEnd, AFieldWithoutPlayerCastleIsLostAtOnce) {
    // The frame run in the constructor is enough: defeat does not wait for startGame().
    Flow f({}, 0, 100);
    EXPECT_TRUE(f.shared().gameOver);
    EXPECT_TRUE(f.shown("Game over panel"));
}

TEST(BattleFlowPanels, ShowHideUnitsTogglesThePanelAndItsSign) {
    Flow f;
    f.manager->showHideUnits();
    EXPECT_FALSE(f.shown("Character panel"));
    EXPECT_EQ(f.text("Show/hide units"), "+");
    f.manager->showHideUnits();
    EXPECT_TRUE(f.shown("Character panel"));
    EXPECT_EQ(f.text("Show/hide units"), "-");
}

TEST(BattleFlowPanels, TheUnitsLabelCountsBothSidesAndTheSelection) {
    Flow f;
    std::vector<battle::Character*> knights;
    for (int i = 0; i < 3; ++i)
        knights.push_back(
            &battle::test::addUnit(f.world, "Knight", {.tag = "Knight", .position = {float(i), 0, 0}}));
    battle::test::addUnit(f.world, "Enemy", {.tag = "Enemy", .position = {0, 0, 40}});
    f.world.run(1);
    // Knights 0 and 2 are selected and 1 is not, so the label's 2 cannot come from counting all
    // three. The label follows although startGame() was not called and the clock stands still.
    knights[0]->selected = knights[2]->selected = true;
    f.world.run(1);
    EXPECT_EQ(f.text("Amount of units label"), "Player Units: 3  |  Enemy Units: 1  |  Selected Units: 2");
}
