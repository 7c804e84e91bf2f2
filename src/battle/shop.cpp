/*
 * Sells troops for gems and pays out the gems a battle earns. start() builds a button per troop
 * and selects troop 0; a selection fills the labels and sets up the unlock button, and unlock()
 * then spends the balance on the selected troop. update() counts up the defeat gems and, when it
 * first sees the battle over, pays through addGems(), after which assignedGems bars a second
 * award. The balance and unlock flags are read from the preference store whenever they are needed,
 * so a change must be written there before updateGemsLabel() is called.
 */
#include "battle/shop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"

namespace battle {

using namespace platform;

namespace {
constexpr Color lockedGrey{0.7f, 0.7f, 0.7f, 1};
constexpr const char* gemsKey = "gems";

// Troop 3 has its unlock flag under "unit3"; any value but 0 counts as unlocked.
std::string unitKey(int unit) { return concat("unit", unit); }

void setShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

void setText(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void setFirstText(const Ref<GameObject>& object, std::string text) {
    if (object)
        if (auto* t = object->getComponentInChildren<Text>(true)) t->text = std::move(text);
}

// What the labels show of one troop. Without a Character the numbers stay 0, and without a
// NavMeshAgent the speed does.
struct TroopFigures {
    std::string name;
    float damage = 0, lives = 0, range = 0, speed = 0;
};

// Read from a copy that is never woken: an inactive holder keeps its components asleep, so nothing
// of it joins the battle, and the holder goes at the end of the frame.
TroopFigures figuresOf(Scene& scene, const TemplateRef& troop) {
    TroopFigures f;
    if (!troop) return f;
    GameObject& holder = scene.createObject("Shop figures");
    // Must come before instantiate(), so that the copy arrives under a holder that is already
    // inactive.
    holder.setActive(false);
    GameObject& copy = scene.instantiate(troop, &holder.transform());
    f.name = copy.name();
    // The Character may sit on the template's root or on its first child; the agent is then looked
    // for on that same object.
    GameObject* logicHolder = &copy;
    Character* unit = copy.getComponent<Character>();
    if (!unit && copy.transform().childCount() > 0) {
        logicHolder = &copy.transform().child(0)->gameObject();
        unit = logicHolder->getComponent<Character>();
    }
    if (unit) {
        f.damage = unit->damage;
        f.lives = unit->lives;
        f.range = unit->minAttackDistance;
        if (auto* agent = logicHolder->getComponent<NavMeshAgent>()) f.speed = agent->speed;
    }
    scene.destroy(holder);
    return f;
}
}  // namespace

void Shop::start() {
    manager = scene().findObjectOfType<CharacterManager>();
    if (!manager) {
        scene().destroy(gameObject());
        return;
    }
    if (gemCounts.size() < manager->troops.size())
        app().log().write(concat("Unit shop: ", int(gemCounts.size()), " prices for ",
                                 int(manager->troops.size()),
                                 " troops; the troops without a price are free"));
    initializeShop();
    updateGemsLabel();
    // Closed before openOnStart is looked at, or this would shut the panel that the menu asked
    // for.
    closePanel();
    setShown(gemLabel, false);
    setShown(gemsWarning, false);
    if (shared(app()).openOnStart) {
        shared(app()).openOnStart = false;
        openPanel();
    }
}

int Shop::priceOf(int unit) const {
    // An index below 0 or past the list costs 0: with 3 prices for 5 troops, troops 3 and 4 are
    // free.
    return unit >= 0 && std::size_t(unit) < gemCounts.size() ? gemCounts[std::size_t(unit)] : 0;
}

// Troop 0 is unlocked whatever its price or stored flag, so the selection made at the start is
// never a locked one.
bool Shop::unlocked(int unit) const { return unit == 0 || app().prefs().getInt(unitKey(unit)) != 0; }

void Shop::initializeShop() {
    // Each call adds a full set of buttons and removes none, so start() makes the call once.
    if (!manager || !shopButton || !buttonPanel) return;
    PreferenceStore& prefs = app().prefs();
    Ref<GameObject> first;
    for (std::size_t i = 0; i < manager->troops.size(); ++i) {
        int unit = int(i);
        GameObject& copy = scene().instantiate(shopButton, &buttonPanel->transform());
        auto* image = copy.getComponent<Image>();
        if (image) image->sprite = manager->troops[i].buttonImage;
        // Free troops are unlocked at once.
        if (priceOf(unit) <= 0) prefs.setInt(unitKey(unit), 1);
        if (image && unit != 0 && prefs.getInt(unitKey(unit)) == 0) image->color = lockedGrey;
        // The name carries the troop's number to the click handler, which parses it back: a click
        // on button "3" selects troop 3. Renaming a button would change or break its choice.
        copy.setName(std::to_string(unit));
        if (auto* button = copy.getComponent<Button>()) {
            // The handler holds references and tests them at each click, so it does nothing once
            // the shop or the button is gone.
            Ref<Shop> self(this);
            Ref<GameObject> own(copy);
            button->onClick.addListener([self, own] {
                if (!self || !own) return;
                if (std::optional<int> n = parseInt(own->name())) self->changeSelection(*n, own);
            });
        }
        if (i == 0) first = copy;
    }
    // With no troops there is no first button, and the labels keep the text they had.
    if (first) changeSelection(0, first);
}

void Shop::changeSelection(int unit, Ref<GameObject> button) {
    // unlock() and unlockClicked() act on this pair, not on an argument, so both are set before
    // anything else.
    selected = unit;
    selectedButton = button;
    // All outlines go off before the chosen one goes on; in the other order this loop would clear
    // the new mark.
    for (Outline* outline : gameObject().getComponentsInChildren<Outline>(true)) outline->enabled = false;
    if (button)
        if (auto* outline = button->getComponent<Outline>()) outline->enabled = true;

    // A number outside the troop list leaves the old figures standing.
    if (manager && unit >= 0 && std::size_t(unit) < manager->troops.size()) {
        TroopFigures f = figuresOf(scene(), manager->troops[std::size_t(unit)].deployableTroops);
        setText(unitNameLabel, f.name);
        setText(damageLabel, formatNumber(f.damage));
        setText(healthLabel, formatNumber(f.lives));
        setText(rangeLabel, formatNumber(f.range));
        setText(speedLabel, formatNumber(f.speed));
    }

    if (unlocked(unit)) {
        showUnlocked();
        return;
    }
    int balance = app().prefs().getInt(gemsKey);
    int price = priceOf(unit);
    // With 25 gems, a price of 30 gives "Locked" and a dead button; a price of 25 can still be
    // paid.
    bool affordable = balance >= price;
    if (unlockButton) {
        if (auto* b = unlockButton->getComponent<Button>()) b->interactable = affordable;
        if (auto* image = unlockButton->getComponent<Image>())
            image->color = affordable ? unlockableColor : lockedColor;
        setFirstText(unlockButton, affordable ? "Unlock unit" : "Locked");
    }
    setShown(unitPrice, true);
    setFirstText(unitPrice, std::to_string(price));
}

void Shop::showUnlocked() {
    setShown(unitPrice, false);
    if (!unlockButton) return;
    if (auto* b = unlockButton->getComponent<Button>()) b->interactable = false;
    if (auto* image = unlockButton->getComponent<Image>()) image->color = unlockedColor;
    setFirstText(unlockButton, "Unlocked");
}

void Shop::unlock() {
    PreferenceStore& prefs = app().prefs();
    int price = priceOf(selected);
    // The button only takes clicks for an affordable troop; a call by name is held to the same rule,
    // so the balance never goes below 0 through the shop.
    if (!manager || selected < 0 || std::size_t(selected) >= manager->troops.size()) return;
    // An unlocked troop is refused, so a repeated call cannot charge for it twice.
    if (unlocked(selected) || prefs.getInt(gemsKey) < price) return;
    // A balance of 45 and a price of 30 leave 15. This is stored before the label is refreshed, as
    // the label reads the store.
    prefs.setInt(gemsKey, prefs.getInt(gemsKey) - price);
    updateGemsLabel();
    prefs.setInt(unitKey(selected), 1);
    showUnlocked();
    // Takes off the grey that initializeShop() put on a locked troop's button.
    if (selectedButton)
        if (auto* image = selectedButton->getComponent<Image>()) image->color = Color::white();
}

void Shop::unlockClicked() {
    // If unlock() has already taken the same click, the balance may now be below the price, such
    // as 15 against 30; the unlocked test comes first and keeps the warning away.
    if (unlocked(selected) || app().prefs().getInt(gemsKey) >= priceOf(selected)) return;
    setShown(gemsWarning, true);
    // Seconds, counted down in update(); another refused click starts them afresh.
    gemsWarningLeft = 2;
}

void Shop::update() {
    App& a = app();
    if (gemsWarningLeft > 0) {
        // Unscaled time, as the count must also run down while the time scale is 0.
        gemsWarningLeft -= a.time().unscaledDeltaTime();
        if (gemsWarningLeft <= 0) setShown(gemsWarning, false);
    }
    // Kept as a fraction and cut only when paid. It may go on growing after the award, but
    // assignedGems keeps that from being paid.
    if (a.time().timeScale() > 0) gems += a.time().deltaTime() * gemAmount;

    const Manager::Shared& flow = Manager::shared(a);
    if (!assignedGems) {
        if (flow.victory) {
            // Tested before gameOver, so a victory wins if both flags are set. The gems counted up
            // for a defeat are then dropped, as addGems() sets them to 0.
            addGems(gemsVictory);
            assignedGems = true;
        } else if (flow.gameOver) {
            // Capped before the cut to an int, so a long battle cannot overflow it.
            double earned = std::min(double(gems), double(maxDefeatGems));
            // With the cap at 50, 80 earned pays 50 and 12.7 pays 12. The lower bound keeps the
            // cast in range if gemAmount is negative.
            addGems(int(std::trunc(std::max(earned, double(std::numeric_limits<int>::min())))));
            assignedGems = true;
        }
    }

    // False without a StartMenu object, so the units button is then hidden from the first update()
    // on.
    bool startPanelShown = flow.StartMenu && flow.StartMenu->activeInHierarchy();
    // A store cleared after the first frame (the settings menu's first start, or its reset) would
    // otherwise leave the free troops without a unit button when the battle starts.
    if (startPanelShown) storeFreeUnlocks();
    if (!startPanelShown && unitsButton && unitsButton->activeSelf()) unitsButton->setActive(false);
}

void Shop::storeFreeUnlocks() {
    if (!manager) return;
    PreferenceStore& prefs = app().prefs();
    // This runs each frame while the start panel is up, so a flag that is already 1 is not written
    // again.
    for (std::size_t i = 0; i < manager->troops.size(); ++i)
        if (priceOf(int(i)) <= 0 && prefs.getInt(unitKey(int(i))) != 1) prefs.setInt(unitKey(int(i)), 1);
}

// Shows the award in gemLabel and adds it to the stored balance, whose own label is gemsLabel. It
// also sets the defeat count back to 0, whoever calls it.
void Shop::addGems(int gemCount) {
    setShown(gemLabel, true);
    setFirstText(gemLabel, std::to_string(gemCount));
    PreferenceStore& prefs = app().prefs();
    // Held within an int, so a huge reward cannot wrap the balance round.
    long long balance = (long long)prefs.getInt(gemsKey) + gemCount;
    // The sum is made in a long long and then limited: 2147483640 plus 30 is stored as 2147483647.
    balance =
        std::clamp<long long>(balance, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    prefs.setInt(gemsKey, int(balance));
    gems = 0;
    // At once, not from the next scene load on: the award notice and the balance agree.
    updateGemsLabel();
}

void Shop::updateGemsLabel() { setText(gemsLabel, std::to_string(app().prefs().getInt(gemsKey))); }

void Shop::setPanel(bool shown) {
    // Found by name among the shop's children, so renaming "shop panel" in the scene would leave
    // both calls without effect.
    if (Transform* panel = transform().find("shop panel")) panel->gameObject().setActive(shown);
}

void Shop::openPanel() { setPanel(true); }
void Shop::closePanel() { setPanel(false); }

void Shop::Shared::describe(TypeBuilder<Shared>& t) { t.field("openOnStart", &Shared::openOnStart); }

void Shop::describe(TypeBuilder<Shop>& t) {
    t.field("shopButton", &Shop::shopButton)
        .field("buttonPanel", &Shop::buttonPanel)
        .field("unlockButton", &Shop::unlockButton)
        .field("unitPrice", &Shop::unitPrice)
        .field("gemsLabel", &Shop::gemsLabel)
        .field("unitNameLabel", &Shop::unitNameLabel)
        .field("damageLabel", &Shop::damageLabel)
        .field("healthLabel", &Shop::healthLabel)
        .field("rangeLabel", &Shop::rangeLabel)
        .field("speedLabel", &Shop::speedLabel)
        .field("unlockedColor", &Shop::unlockedColor)
        .field("unlockableColor", &Shop::unlockableColor)
        .field("lockedColor", &Shop::lockedColor)
        .field("gemAmount", &Shop::gemAmount)
        .field("maxDefeatGems", &Shop::maxDefeatGems)
        .field("gemsVictory", &Shop::gemsVictory)
        .field("gemLabel", &Shop::gemLabel)
        .field("unitsButton", &Shop::unitsButton)
        .field("gemsWarning", &Shop::gemsWarning)
        .field("gemCounts", &Shop::gemCounts)
        .field("selected", &Shop::selected)
        .field("selectedButton", &Shop::selectedButton)
        .field("gems", &Shop::gems)
        .field("assignedGems", &Shop::assignedGems)
        .operation("initializeShop", &Shop::initializeShop)
        .operation("unlock", &Shop::unlock)
        .operation("addGems", &Shop::addGems)
        .operation("updateGemsLabel", &Shop::updateGemsLabel)
        .operation("openPanel", &Shop::openPanel)
        .operation("closePanel", &Shop::closePanel)
        .operation("unlockClicked", &Shop::unlockClicked);
}

}  // namespace battle
