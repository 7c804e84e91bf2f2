/*
 * Exercises the unit shop: unlocking troops for gems, paying gems at the end of a battle, and
 * opening and closing its panel. Most tests build a small scene in code, with a commander that
 * holds four troops and a shop that reads them, then click buttons and compare widgets with the
 * preference store. The store is the shared state: it keeps the balance under "gems" and a flag
 * per troop under "unit" plus its index, and those flags also decide which troops the commander
 * offers in battle. The commander must be in the scene before the shop, which removes itself
 * without one. One test loads the shop from the game's content instead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "battle/battle_types.h"
#include "battle/battle_world.h"
#include "battle/game_types.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "battle/shop.h"
#include "platform/content/type_registry.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace platform;
using battle::CharacterManager;
using battle::Manager;
using battle::Shop;
using battle::test::BattleWorld;

namespace {

// The two troops differ in shape on purpose: Swordsman carries its agent and Character on the
// root, Bowman on its child Body. The shop has to find the figures in both places.
const std::map<std::string, std::string> templates = {
    {"Swordsman", R"({ "name": "Swordsman", "tag": "Knight", "components": [
        { "type": "NavMeshAgent", "fields": { "speed": 3.5 } },
        { "type": "Character", "fields": { "lives": 120, "damage": 12, "minAttackDistance": 8 } } ] })"},
    {"Bowman", R"({ "name": "Bowman", "tag": "Knight", "components": [], "children": [
        { "name": "Body", "components": [
            { "type": "NavMeshAgent", "fields": { "speed": 4 } },
            { "type": "Character", "fields": { "lives": 60, "damage": 2.5, "minAttackDistance": 20 } } ] } ] })"},
    {"Shop button", R"({ "name": "Shop button", "components": [
        { "type": "RectTransform", "fields": { "sizeDelta": [80, 80] } },
        { "type": "Image" }, { "type": "Outline", "enabled": false }, { "type": "Button" } ] })"},
};

// The three colours differ from one another, so comparing the unlock button's colour tells exactly
// which state the shop chose.
constexpr Color unlockedColor{0, 1, 0, 1}, unlockableColor{1, 1, 0, 1}, lockedColor{1, 0, 0, 1};
constexpr Color grey{0.7f, 0.7f, 0.7f, 1};

// The commander with four troops and the shop beside it, on a held clock as before a battle.
class ShopScene {
public:
    // By default troops 0 and 2 are free and the balance is empty. The balance is stored before
    // the shop is built, so the shop starts with it.
    explicit ShopScene(std::vector<int> prices = {0, 50, 0, 80}, int balance = 0) : world(templates) {
        world.app->time().setTimeScale(0);
        world.app->prefs().setInt("gems", balance);
        Manager::shared(*world.app) = {};

        GameObject& canvas = world.object("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        startPanel = &widget("Start panel", canvas);
        Manager::shared(*world.app).StartMenu = *startPanel;
        // Stays empty until the commander fills it with the buttons of the unlocked troops.
        widget("Character buttons", canvas);

        GameObject& manager = world.object("Manager");
        // Held inactive while the troops are added, so the commander does not come alive with an
        // empty list.
        manager.setActive(false);
        auto& commander = manager.addComponent<CharacterManager>();
        // Even indices are Swordsman with the "knight" picture and odd ones Bowman with "archer";
        // later checks rely on this alternation.
        const char* kinds[] = {"Swordsman", "Bowman", "Swordsman", "Bowman"};
        for (const char* kind : kinds)
            commander.troops.push_back({.deployableTroops = world.templateNamed(kind),
                                        .troopCosts = 100,
                                        .buttonImage = {std::string(kind) == "Bowman" ? "archer" : "knight"},
                                        .button = {}});
        manager.setActive(true);

        build(std::move(prices));
        world.run(1);
    }

    // Also called on its own to put a second shop into the same world after the first is
    // destroyed. It needs the Canvas to exist, and wants one price per troop, in troop order.
    void build(std::vector<int> prices) {
        // Beside the start panel, not in it: the award is paid after the start panel is gone.
        GameObject& root = widget("Unit shop", *world.scene().find("Canvas"));
        // Inactive until every reference and price below is set; a shop that woke earlier would
        // find its fields unfilled.
        root.setActive(false);
        shop = &root.addComponent<Shop>();
        GameObject& panel = widget("shop panel", root);
        GameObject& list = widget("Buttons", panel);
        list.addComponent<LayoutGroup>();
        GameObject& unlock = widget("Unlock button", panel);
        unlock.addComponent<Image>();
        // Bound in content as the unlock button's click.
        unlock.addComponent<Button>().onClick.addListener([shop = Ref<Shop>(shop)] {
            if (shop) shop->unlock();
        });
        widget("Text", unlock).addComponent<Text>();
        GameObject& price = widget("Price", panel);
        widget("Text", price).addComponent<Text>();
        GameObject& notice = widget("Gem award", root);
        widget("Text", notice).addComponent<Text>();
        shop->gemsWarning = widget("Gems warning", panel);
        shop->shopButton = world.templateNamed("Shop button");
        shop->buttonPanel = list;
        shop->unlockButton = unlock;
        shop->unitPrice = price;
        shop->gemsLabel = label("Gems", panel);
        shop->unitNameLabel = label("Name", panel);
        shop->damageLabel = label("Damage", panel);
        shop->healthLabel = label("Health", panel);
        shop->rangeLabel = label("Range", panel);
        shop->speedLabel = label("Speed", panel);
        shop->unlockedColor = unlockedColor;
        shop->unlockableColor = unlockableColor;
        shop->lockedColor = lockedColor;
        // These numbers drive the award tests: a defeat earns 1 gem for each whole second played,
        // up to 50, and a victory pays a flat 30.
        shop->gemAmount = 1;
        shop->maxDefeatGems = 50;
        shop->gemsVictory = 30;
        shop->gemLabel = notice;
        shop->unitsButton = widget("Units button", root);
        shop->gemCounts = std::move(prices);
        root.setActive(true);
    }

    GameObject& widget(const std::string& name, GameObject& parent) {
        GameObject& go = world.scene().createObject(name, &parent.transform());
        go.addComponent<RectTransform>();
        return go;
    }
    Text& label(const std::string& name, GameObject& parent) {
        return widget(name, parent).addComponent<Text>();
    }

    PreferenceStore& prefs() { return world.app->prefs(); }
    // The shop names its buttons after the troop index, so the path ends in "0" to "3". The lookup
    // also works while the panel is closed.
    GameObject& shopButton(int i) {
        return *world.scene().findByPath("Canvas/Unit shop/shop panel/Buttons/" + std::to_string(i));
    }
    Color buttonColor(int i) { return shopButton(i).getComponent<Image>()->color; }
    // Invokes the listeners directly, past the pointer and the interactable check, so a troop can
    // be chosen with the panel closed.
    void choose(int i) { shopButton(i).getComponent<Button>()->onClick.invoke(*world.app); }
    GameObject& unlockButton() { return *shop->unlockButton; }
    // The true argument includes inactive objects, as the caption is also read while the shop is
    // closed.
    std::string caption() { return unlockButton().getComponentInChildren<Text>(true)->text; }
    Color unlockColor() { return unlockButton().getComponent<Image>()->color; }
    bool unlockTakesClicks() { return unlockButton().getComponent<Button>()->interactable; }
    // A click as the pointer gives it: nothing happens while the button is not interactable.
    void clickUnlock() { unlockButton().getComponent<Button>()->onPointerClick({}); }
    bool priceShown() { return shop->unitPrice->activeSelf(); }
    std::string priceText() { return shop->unitPrice->getComponentInChildren<Text>(true)->text; }
    std::string notice() { return shop->gemLabel->getComponentInChildren<Text>(true)->text; }

    BattleWorld world;
    GameObject* startPanel = nullptr;
    Shop* shop = nullptr;
};

}  // namespace

TEST(ShopFirstRun, AnEmptyStoreUnlocksTroopZeroAndTheFreeTroopsAndGreysTheRest) {
    // The price of -5 checks that anything at or below zero counts as free, not just zero itself.
    ShopScene s({0, 50, -5, 80});
    struct Expect {
        int flag;
        Color color;
    } expected[] = {{1, Color::white()}, {0, grey}, {1, Color::white()}, {0, grey}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.prefs().getInt("unit" + std::to_string(i)), expected[i].flag) << i;
        EXPECT_EQ(s.buttonColor(i), expected[i].color) << i;
        EXPECT_EQ(s.shopButton(i).getComponent<Image>()->sprite.name, i % 2 ? "archer" : "knight") << i;
    }
    // Troop 0 is selected from the start and already unlocked, hence the "Unlocked" caption, a
    // button that takes no clicks and no price.
    EXPECT_EQ(s.shop->selectedTroop(), 0);
    EXPECT_EQ(s.caption(), "Unlocked");
    EXPECT_EQ(s.unlockColor(), unlockedColor);
    EXPECT_FALSE(s.unlockTakesClicks());
    EXPECT_FALSE(s.priceShown());
    EXPECT_TRUE(s.shopButton(0).getComponent<Outline>()->enabled);
    EXPECT_FALSE(s.shopButton(1).getComponent<Outline>()->enabled);
    EXPECT_EQ(s.shop->gemsLabel->text, "0");
    EXPECT_EQ(s.shop->unitNameLabel->text, "Swordsman");
    // Figures are shown without needless decimals: 12 stays "12", while a speed of 3.5 keeps its
    // fraction.
    EXPECT_EQ(s.shop->damageLabel->text, "12");
    EXPECT_EQ(s.shop->healthLabel->text, "120");
    EXPECT_EQ(s.shop->rangeLabel->text, "8");
    EXPECT_EQ(s.shop->speedLabel->text, "3.5");
    EXPECT_FALSE(s.world.scene().findByPath("Canvas/Unit shop/shop panel")->activeSelf());
    EXPECT_FALSE(s.shop->gemLabel->activeSelf());
}

TEST(ShopSelection, ATemplateWithItsLogicOnTheFirstChildShowsTheChildsFiguresAndItsOwnName) {
    ShopScene s;
    s.choose(1);
    EXPECT_EQ(s.shop->selectedTroop(), 1);
    // The name comes from the template's root, Bowman, although the figures below come from its
    // child Body.
    EXPECT_EQ(s.shop->unitNameLabel->text, "Bowman");
    EXPECT_EQ(s.shop->damageLabel->text, "2.5");
    EXPECT_EQ(s.shop->healthLabel->text, "60");
    EXPECT_EQ(s.shop->rangeLabel->text, "20");
    EXPECT_EQ(s.shop->speedLabel->text, "4");
    EXPECT_FALSE(s.shopButton(0).getComponent<Outline>()->enabled);
    EXPECT_TRUE(s.shopButton(1).getComponent<Outline>()->enabled);
    EXPECT_TRUE(s.priceShown());
    EXPECT_EQ(s.priceText(), "50");
}

TEST(ShopUnlock, ABalanceEqualToThePriceBuysTheTroopAndOneBelowIsRefused) {
    // Both sides of the limit at a price of 50: a balance of 50 buys the troop and drops to 0,
    // while 49 is refused and stays 49.
    for (int balance : {50, 49}) {
        SCOPED_TRACE(balance);
        ShopScene s({0, 50, 0, 80}, balance);
        s.shop->openPanel();
        s.choose(1);
        bool affordable = balance >= 50;
        EXPECT_EQ(s.caption(), affordable ? "Unlock unit" : "Locked");
        EXPECT_EQ(s.unlockColor(), affordable ? unlockableColor : lockedColor);
        EXPECT_EQ(s.unlockTakesClicks(), affordable);

        // With 49 gems the button is not interactable, so this click must change nothing.
        s.clickUnlock();
        EXPECT_EQ(s.prefs().getInt("gems"), affordable ? 0 : 49);
        EXPECT_EQ(s.prefs().getInt("unit1"), affordable ? 1 : 0);
        EXPECT_EQ(s.priceShown(), !affordable);
        EXPECT_EQ(s.buttonColor(1), affordable ? Color::white() : grey);
        EXPECT_EQ(s.caption(), affordable ? "Unlocked" : "Locked");
        EXPECT_EQ(s.shop->gemsLabel->text, affordable ? "0" : "49");
        // Holds in both rounds for different reasons: the troop is now owned, or it still cannot
        // be paid for.
        EXPECT_FALSE(s.unlockTakesClicks());
    }
}

TEST(ShopUnlock, AClickTheBalanceCannotPayForIsAnsweredForTwoRealSeconds) {
    struct Case {
        int troop, balance;
        // Troop 1 costs 50, so 49 gems bring the warning and 50 do not. Troops 0 and 2 are free
        // and already unlocked, so an empty balance is no reason to warn.
        bool warned;
    } cases[] = {{1, 49, true}, {1, 50, false}, {0, 0, false}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.troop);
        SCOPED_TRACE(c.balance);
        ShopScene s({0, 50, 0, 80}, c.balance);
        s.shop->openPanel();
        s.choose(c.troop);
        EXPECT_FALSE(s.shop->gemsWarning->activeSelf());
        s.shop->unlockClicked();
        EXPECT_EQ(s.shop->gemsWarning->activeSelf(), c.warned);
        // The shop is open while the battle is held still: the notice counts real time.
        s.world.run(60);
        EXPECT_EQ(s.shop->gemsWarning->activeSelf(), c.warned);
        // 60 and 61 frames make 121, one past two seconds at 60 frames a second. The check halfway
        // shows that the warning does not vanish early.
        s.world.run(61);
        EXPECT_FALSE(s.shop->gemsWarning->activeSelf());
    }
}

TEST(ShopUnlock, ACallByNameCannotBuyWhatTheBalanceCannotPayFor) {
    ShopScene s({0, 50, 0, 80}, 60);
    s.choose(3);
    // Calling through the type registry skips the button and its interactable state, so unlock
    // itself has to compare the price of 80 with the balance of 60.
    s.world.app->types().call(*s.shop, "unlock", {}, s.world.app->log());
    EXPECT_EQ(s.prefs().getInt("gems"), 60);
    EXPECT_EQ(s.prefs().getInt("unit3"), 0);
}

TEST(ShopAward, AVictoryPaysOnceHoweverManyFramesFollowAndTakesPrecedenceOverDefeat) {
    for (bool alsoDefeat : {false, true}) {
        ShopScene s({0, 50, 0, 80}, 5);
        s.world.app->time().setTimeScale(1);
        // Ten seconds on the clock would be worth 10 gems on defeat. Paying that instead of the
        // victory award would give 15, and paying both would give 45, so 35 shows that only the 30
        // was added to the 5.
        s.world.runFor(10);
        Manager::shared(*s.world.app).victory = true;
        Manager::shared(*s.world.app).gameOver = alsoDefeat;
        // The victory flag stays set for all 120 frames, so an award paid per frame would show at
        // once.
        s.world.run(120);
        EXPECT_EQ(s.prefs().getInt("gems"), 35) << alsoDefeat;
        EXPECT_TRUE(s.shop->gemLabel->activeSelf());
        EXPECT_EQ(s.notice(), "30");
        EXPECT_EQ(s.shop->gemsLabel->text, "35") << "the balance label agrees with the award at once";
    }
}

TEST(ShopAward, DefeatPaysTheWholeGemsOfTheRunningClockUpToTheCap) {
    struct Case {
        double seconds;
        // 37.9 seconds pay 37 because the part second is dropped, 80 stop at the cap of 50, and
        // half a second pays nothing.
        int award;
    } cases[] = {{37.9, 37}, {80, 50}, {0.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ShopScene s;
        // Neither these 20 seconds nor the 5 paused ones below may count. If they did, the first
        // case would reach 62.9 seconds and be paid the cap of 50 instead of 37.
        s.world.runFor(20);  // the start panel: the clock is held
        s.world.app->time().setTimeScale(1);
        s.world.runFor(c.seconds);
        s.world.app->time().setTimeScale(0);
        s.world.runFor(5);  // paused
        Manager::shared(*s.world.app).gameOver = true;
        s.world.run(60);
        EXPECT_EQ(s.prefs().getInt("gems"), c.award);
        EXPECT_EQ(s.notice(), std::to_string(c.award));
        // The running count is back at zero once paid, while awardPaid keeps the result from being
        // paid again.
        EXPECT_EQ(s.shop->defeatGems(), 0);
        EXPECT_TRUE(s.shop->awardPaid());
    }
}

TEST(ShopUnitsButton, HidesOnceTheStartPanelIsGoneAndStaysHidden) {
    ShopScene s;
    GameObject& units = *s.shop->unitsButton;
    s.world.run(5);
    EXPECT_TRUE(units.activeSelf());
    s.startPanel->setActive(false);
    s.world.run(1);
    EXPECT_FALSE(units.activeSelf());
    // Bringing the start panel back must not bring the button back: hiding it is final, not a
    // mirror of the panel's state.
    s.startPanel->setActive(true);
    s.world.run(5);
    EXPECT_FALSE(units.activeSelf());
}

TEST(ShopPanel, OpensAndClosesItsShopPanelChild) {
    ShopScene s;
    GameObject& panel = *s.world.scene().findByPath("Canvas/Unit shop/shop panel");
    s.shop->openPanel();
    EXPECT_TRUE(panel.activeSelf());
    s.shop->closePanel();
    EXPECT_FALSE(panel.activeSelf());
}

TEST(ShopStore, AfterTheStoreIsClearedTheNextShopStartsOverWithOnlyFreeTroops) {
    ShopScene s({0, 50, 0, 80}, 200);
    s.shop->openPanel();
    s.choose(1);
    s.clickUnlock();
    s.choose(3);
    s.clickUnlock();
    // 200 less 50 for troop 1 and 80 for troop 3 leaves 70, which proves that both purchases went
    // through before the store is cleared.
    ASSERT_EQ(s.prefs().getInt("gems"), 70);

    s.prefs().deleteAll();
    // The old shop has to be gone before the new one is built under the same name, or the path
    // lookups below could find the old buttons.
    s.world.scene().destroyNow(*s.world.scene().findByPath("Canvas/Unit shop"));
    s.build({0, 50, 0, 80});
    s.world.run(1);
    EXPECT_EQ(s.shop->gemsLabel->text, "0");
    int flags[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.prefs().getInt("unit" + std::to_string(i)), flags[i]) << i;
    EXPECT_EQ(s.buttonColor(1), grey);
    EXPECT_EQ(s.buttonColor(3), grey);
}

// The shop and the commander meet only through the stored flags here. Troop 1 is bought for 50 of
// the 100 gems, so troops 0, 1 and 2 are unlocked and troop 3 is not.
TEST(ShopStore, TheCommanderGivesButtonsOnlyToUnlockedTroops) {
    ShopScene s({0, 50, 0, 80}, 100);
    s.shop->openPanel();
    s.choose(1);
    s.clickUnlock();
    GameObject& list = *s.world.scene().findByPath("Canvas/Character buttons");
    auto* commander = s.world.scene().findObjectOfType<CharacterManager>();
    // ShopScene leaves the commander's button template unset, so it is supplied before the buttons
    // are made.
    commander->button = s.world.templateNamed("Shop button");
    commander->addCharacterButtons();
    ASSERT_EQ(list.transform().childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.transform().child(i)->gameObject().name(), std::to_string(i)) << "troop 3 is locked";
}

// The world has no CharacterManager, so the shop has no troops to sell and its object must be gone
// within two frames.
TEST(ShopLifetime, WithoutACommanderTheShopRemovesItsOwnObject) {
    BattleWorld world(templates);
    GameObject& root = world.object("Unit shop");
    root.addComponent<Shop>();
    world.run(2);
    EXPECT_FALSE(world.scene().findByPath("Unit shop"));
}

// Uses the real content instead of ShopScene, so it catches template references, prices or click
// bindings that no longer fit the code.
TEST(ShopContent, TheUnitShopTemplateOpensFromItsUnitsButtonAndPricesEveryTroop) {
    App::Options options;
    options.registerTypes = battle::test::registerGameTypes;
    App app(options);
    Scene& scene = app.scene();
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    Manager::shared(app).StartMenu = scene.createObject("Start panel", &canvas.transform());
    GameObject& manager = scene.createObject("Manager");
    manager.setActive(false);
    auto& commander = manager.addComponent<CharacterManager>();
    for (const char* kind : {"Knight", "Archer", "Wizard"})
        commander.troops.push_back({.deployableTroops = app.content().findTemplate(kind),
                                    .troopCosts = 100,
                                    .buttonImage = {"knight"},
                                    .button = {}});
    manager.setActive(true);
    // Instantiated after the commander is active with its three troops, which the shop needs when
    // it starts.
    scene.instantiate(app.content().findTemplate("Unit shop"), &canvas.transform());
    app.tick(1 / 60.0);

    Ref<GameObject> shopObject = scene.findByPath("Canvas/Unit shop");
    ASSERT_TRUE(shopObject);
    Shop& shop = *shopObject->getComponent<Shop>();
    EXPECT_EQ(shop.gemCounts.size(), commander.troops.size());
    EXPECT_EQ(shop.gemCounts[0], 0);
    Ref<GameObject> panel = scene.findByPath("Canvas/Unit shop/shop panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(shop.gemLabel->activeSelf());
    EXPECT_EQ(shop.buttonPanel->transform().childCount(), 3);
    EXPECT_EQ(shop.unitNameLabel->text, "Knight");
    // A figure other than "0" shows that the shop reached the Character in the content's Knight
    // template.
    EXPECT_NE(shop.healthLabel->text, "0");

    scene.findByPath("Canvas/Unit shop/Units button")->getComponent<Button>()->onPointerClick({});
    EXPECT_TRUE(panel->activeSelf());
    // Exactly one binding: none would leave the button dead, and two would run the unlock twice on
    // one click.
    EXPECT_EQ(shop.unlockButton->getComponent<Button>()->onClick.bindings().size(), 1u);
    // Troop 2 is priced and the balance is empty: the click that the button refuses is answered.
    shop.changeSelection(2, shop.buttonPanel->transform().child(2)->gameObject());
    EXPECT_EQ(shop.unitPrice->getComponentInChildren<Text>(true)->text, std::to_string(shop.gemCounts[2]));
    ASSERT_TRUE(shop.gemsWarning);
    EXPECT_FALSE(shop.gemsWarning->activeSelf());
    // The trigger sits on the same object as the button but receives the click even when the
    // button is not interactable, which is how a refused click gets its warning.
    shop.unlockButton->getComponent<EventTrigger>()->onPointerClick({});
    EXPECT_TRUE(shop.gemsWarning->activeSelf());
    scene.findByPath("Canvas/Unit shop/shop panel/Close button")->getComponent<Button>()->onPointerClick({});
    EXPECT_FALSE(panel->activeSelf());
}

TEST(ShopAward, AddGemsShowsTheAwardAndHoldsTheBalanceWithinAnInt) {
    struct Case {
        int balance, award, after;
    } cases[] = {
        {10, 5, 15}, {10, 0, 10}, {std::numeric_limits<int>::max() - 5, 10, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        ShopScene s({0, 50, 0, 80}, c.balance);
        s.shop->addGems(c.award);
        EXPECT_EQ(s.prefs().getInt("gems"), c.after) << c.balance;
        EXPECT_EQ(s.notice(), std::to_string(c.award));
        EXPECT_TRUE(s.shop->gemLabel->activeSelf());
        s.shop->updateGemsLabel();
        EXPECT_EQ(s.shop->gemsLabel->text, std::to_string(c.after));
    }
}

TEST(ShopStore, AStoreClearedOnTheStartPanelStillLeavesTheFreeTroopsUnlockedForTheBattle) {
    ShopScene s({0, 0, 60, 0});
    // Clears the flags under a living shop that has already written them once. A single frame must
    // be enough to restore them for troops 0, 1 and 3, while troop 2 at 60 gems stays locked.
    s.prefs().deleteAll();
    s.world.run(1);
    int flags[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.prefs().getInt("unit" + std::to_string(i)), flags[i]) << i;
    EXPECT_EQ(s.prefs().getInt("gems"), 0);
}
