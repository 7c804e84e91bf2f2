/*
 * Carries a battle from the start panel to an end panel. The references are found first, then
 * start stops the clock and records both castles' opening strength, and startGame lets time run.
 * Each update recounts the castles, refreshes labels and bars, and tests defeat and the mission's
 * goals. The outcome passes through the flags in Shared, which the app holds, so code outside
 * update can end a battle by setting one.
 */
#include "battle/manager.h"

#include "battle/castle.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace battle {

using namespace platform;

namespace {
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

Text* textOf(const Ref<GameObject>& object) {
    return object ? object->getComponentInChildren<Text>(true) : nullptr;
}

void setText(const Ref<GameObject>& object, std::string text) {
    if (Text* t = textOf(object)) t->text = std::move(text);
}

// The bar shows the share of the opening strength that is left: 150 of 200 fills it to 0.75.
void setFill(const Ref<GameObject>& bar, float strength, float start) {
    Image* image = bar ? bar->getComponent<Image>() : nullptr;
    // A side that had no castle at the start shows an empty bar rather than a division by zero.
    if (image) image->setFillAmount(start > 0 ? strength / start : 0);
}

// Parts at or below zero are left out, so damage beyond a part's last life can't eat into the
// others: lives of 100, 40 and -5 give 140. With no parts at all the sum is 0, which update takes
// for a fallen castle.
float strengthOf(Scene& scene, std::string_view tag) {
    float sum = 0;
    for (const Ref<GameObject>& part : scene.findAllWithTag(tag))
        if (auto* castle = part->getComponent<Castle>(); castle && castle->lives > 0) sum += castle->lives;
    return sum;
}
}  // namespace

void Manager::awake() {
    Scene& s = scene();
    characterButtons = s.find("Character panel");
    showHideUnitsButton = s.find("Show/hide units");
    showHideMinimapButton = s.find("Show/hide minimap");
    unitsLabel = s.find("Amount of units label");
    playerCastleStrengthText = s.find("Player castle strength text");
    enemyCastleStrengthText = s.find("Enemy castle strength text");
    playerCastleStrengthBar = s.find("Player castle strength bar");
    enemyCastleStrengthBar = s.find("Enemy castle strength bar");
    // Goes into Shared rather than a field of this object, so the lookup replaces any reference
    // left there by an earlier scene.
    shared(app()).StartMenu = s.find("Start panel");
    GameOverMenu = s.find("Game over panel");
    VictoryMenu = s.find("Victory panel");
    GamePanel = s.find("Game panel");
    missionPanel = s.find("Mission");
}

void Manager::start() {
    Shared& flow = shared(app());
    app().time().setTimeScale(0);
    setShown(flow.StartMenu, true);
    setShown(GameOverMenu, false);
    setShown(VictoryMenu, false);
    setShown(GamePanel, false);
    // Shared belongs to the app, not to this object. A flag still set from an earlier battle would
    // open its end panel in the first update.
    flow.gameOver = false;
    flow.victory = false;
    flow.enemiesKilled = 0;
    // Must run before the two copies below, which stay fixed as the full measure of the strength
    // bars.
    GetCastleStrength();
    playerCastleStrengthStart = playerCastleStrength;
    enemyCastleStrengthStart = enemyCastleStrength;
    // Written once, here; goals changed later don't reach the panel.
    if (missionPanel)
        if (Transform* text = missionPanel->transform().find("Mission text"))
            if (auto* t = text->gameObject().getComponent<Text>()) t->text = missionText();
    setShown(missionPanel, false);
    time = 0;
}

// The castle goal is tested first and hides the other two. After that a goal of zero or less is
// left out: 20 kills and 0 seconds give "Kill 20 enemies."
std::string Manager::missionText() const {
    if (destroyCastle) return "Destroy castle of the opponent";
    if (killEnemies <= 0 && timeSeconds <= 0) return "No mission";
    if (killEnemies <= 0) return concat("Battle at least ", timeSeconds, " seconds.");
    if (timeSeconds <= 0) return concat("Kill ", killEnemies, " enemies.");
    return concat("- Kill ", killEnemies, " enemies. \n- Battle at least ", timeSeconds, " seconds.");
}

void Manager::GetCastleStrength() {
    enemyCastleStrength = strengthOf(scene(), "Enemy Castle");
    playerCastleStrength = strengthOf(scene(), "Player Castle");
}

void Manager::update() {
    Shared& flow = shared(app());
    // Comes first so that the labels and both end tests below see this frame's damage.
    GetCastleStrength();
    showStrength();
    time += app().time().deltaTime();

    if (playerCastleStrength <= 0) {
        app().time().setTimeScale(0);
        flow.gameOver = true;
    }
    // The tests for a positive goal keep an unset one from counting as met, since 0 kills would
    // otherwise satisfy a goal of 0 at once.
    bool kills = killEnemies > 0 && flow.enemiesKilled >= killEnemies;
    bool heldOut = timeSeconds > 0 && time > float(timeSeconds);
    // A fallen enemy castle wins only when that is the mission. With both a kill and a time goal,
    // both must be met: for 10 kills and 60 seconds, the tenth kill at 30 seconds wins nothing
    // until the time passes 60. A goal set alone is enough by itself.
    if ((enemyCastleStrength <= 0 && destroyCastle) || (kills && heldOut) || (heldOut && killEnemies <= 0) ||
        (kills && timeSeconds <= 0)) {
        app().time().setTimeScale(0);
        flow.victory = true;
    }

    // Tests the flag, not the strength, so a surrender gets the same panel. The activeSelf test
    // limits the swap to frames where the panel is still hidden.
    if (flow.gameOver && GameOverMenu && !GameOverMenu->activeSelf()) {
        setShown(GamePanel, false);
        setShown(GameOverMenu, true);
    }
    if (flow.victory && VictoryMenu && !VictoryMenu->activeSelf()) {
        setShown(GamePanel, false);
        setShown(VictoryMenu, true);
    }
    fade();
    refreshUnitsLabel();
}

// A strength of 0.4 reads as 0 here while the battle goes on, because defeat needs the untruncated
// sum to reach zero.
void Manager::showStrength() {
    // Truncated toward zero, as the player reads whole points of strength.
    setText(playerCastleStrengthText, std::to_string(int(playerCastleStrength)));
    setText(enemyCastleStrengthText, std::to_string(int(enemyCastleStrength)));
    setFill(enemyCastleStrengthBar, enemyCastleStrength, enemyCastleStrengthStart);
    setFill(playerCastleStrengthBar, playerCastleStrength, playerCastleStrengthStart);
}

// Lowers the start panel's alpha by fadespeed per second of game time, so from 1 a speed of 2
// takes half a second. Before startGame sets fading, a panel with alpha above zero matches neither
// branch and is left alone. The last step may overshoot below zero, hence the test for zero or
// less.
void Manager::fade() {
    Ref<GameObject> panel = shared(app()).StartMenu;
    auto* group = panel ? panel->getComponent<CanvasGroup>() : nullptr;
    if (!group) return;
    if (fading && group->alpha > 0) {
        group->alpha -= app().time().deltaTime() * fadespeed;
    } else if (group->alpha <= 0) {
        // Runs every frame from here on, so the game panel stays shown beneath the end panels too.
        fading = false;
        setShown(panel, false);
        setShown(GamePanel, true);
    }
}

void Manager::refreshUnitsLabel() {
    std::size_t knights = scene().countWithTag("Knight"), selected = 0;
    // Through the units, whose own memory answers for the many not selected, rather than through
    // each knight's object and component list. An object counts once, by its first unit.
    scene().forEachOfType<Character>([&](Character& unit) {
        // The cheap flag is tested first. A knight with two selected units adds one; if just its
        // second is selected, it adds none.
        if (unit.selected && unit.gameObject().tag() == "Knight" && unit.getComponent<Character>() == &unit)
            ++selected;
    });
    std::size_t enemies = scene().countWithTag("Enemy");
    if (!unitsLabel) return;
    Text* label = nullptr;
    // The first child that yields a text wins. If none does, label ends up null and the object's
    // own Text is used.
    for (Transform* child : unitsLabel->transform().childList())
        if ((label = child->gameObject().getComponentInChildren<Text>(true))) break;
    if (!label) label = unitsLabel->getComponent<Text>();
    if (label)
        label->text = concat("Player Units: ", knights, "  |  Enemy Units: ", enemies,
                             "  |  Selected Units: ", selected);
}

// Swaps the panels at once and also sets fading, which lets fade bring the alpha down over the
// next frames. The unit buttons come from a CharacterManager on this same object, and are skipped
// without one.
void Manager::startGame() {
    app().time().setTimeScale(1);
    fading = true;
    setShown(shared(app()).StartMenu, false);
    setShown(GamePanel, true);
    if (auto* commander = getComponent<CharacterManager>()) commander->addCharacterButtons();
}

void Manager::openMissionPanel() { setShown(missionPanel, true); }

void Manager::closeMissionPanel() { setShown(missionPanel, false); }

void Manager::endGame() { app().quit(); }

// Opens no panel itself: the next update finds the flag and does the swap.
void Manager::surrender() {
    app().time().setTimeScale(0);
    shared(app()).gameOver = true;
}

void Manager::showHideUnits() {
    if (!characterButtons) return;
    characterButtons->setActive(!characterButtons->activeSelf());
    if (!showHideUnitsButton) return;
    Text* label = nullptr;
    for (Transform* child : showHideUnitsButton->transform().childList())
        if ((label = child->gameObject().getComponentInChildren<Text>(true))) break;
    // Read after the switch, so the sign tells what a press will do next: '-' while the unit panel
    // is shown, '+' while it is hidden.
    if (label) label->text.assign(1, characterButtons->activeSelf() ? '-' : '+');
}

// Resets nothing here, since start stops the clock and clears the shared flags and kill count when
// the scene's Manager starts.
void Manager::restart() { app().scenes().loadScene(app().scenes().activeSceneName()); }

void Manager::LoadScene(std::string scenename) { app().scenes().loadScene(scenename); }

// The quoted names are separate from the C++ ones, so renaming a member leaves its registered name
// unchanged.
void Manager::describe(TypeBuilder<Manager>& t) {
    t.field("destroyCastle", &Manager::destroyCastle)
        .field("killEnemies", &Manager::killEnemies)
        .field("timeSeconds", &Manager::timeSeconds)
        .field("fadespeed", &Manager::fadespeed)
        .field("GameOverMenu", &Manager::GameOverMenu)
        .field("VictoryMenu", &Manager::VictoryMenu)
        .field("GamePanel", &Manager::GamePanel)
        .field("characterButtons", &Manager::characterButtons)
        .field("fading", &Manager::fading)
        .field("showHideUnitsButton", &Manager::showHideUnitsButton)
        .field("showHideMinimapButton", &Manager::showHideMinimapButton)
        .field("unitsLabel", &Manager::unitsLabel)
        .field("playerCastleStrengthText", &Manager::playerCastleStrengthText)
        .field("enemyCastleStrengthText", &Manager::enemyCastleStrengthText)
        .field("playerCastleStrengthBar", &Manager::playerCastleStrengthBar)
        .field("enemyCastleStrengthBar", &Manager::enemyCastleStrengthBar)
        .field("missionPanel", &Manager::missionPanel)
        .field("playerCastleStrengthStart", &Manager::playerCastleStrengthStart)
        .field("enemyCastleStrengthStart", &Manager::enemyCastleStrengthStart)
        .field("playerCastleStrength", &Manager::playerCastleStrength)
        .field("enemyCastleStrength", &Manager::enemyCastleStrength)
        .field("time", &Manager::time)
        .operation("GetCastleStrength", &Manager::GetCastleStrength)
        .operation("startGame", &Manager::startGame)
        .operation("openMissionPanel", &Manager::openMissionPanel)
        .operation("closeMissionPanel", &Manager::closeMissionPanel)
        .operation("endGame", &Manager::endGame)
        .operation("surrender", &Manager::surrender)
        .operation("showHideUnits", &Manager::showHideUnits)
        .operation("restart", &Manager::restart)
        .operation("LoadScene", &Manager::LoadScene);
}

// StartMenu is registered here and not with Manager's other panels, because it is a member of
// Shared.
void Manager::Shared::describe(TypeBuilder<Shared>& t) {
    t.field("enemiesKilled", &Shared::enemiesKilled)
        .field("gameOver", &Shared::gameOver)
        .field("victory", &Shared::victory)
        .field("StartMenu", &Shared::StartMenu);
}

}  // namespace battle
