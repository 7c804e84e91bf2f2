#pragma once

#include <vector>

#include "platform/app/app.h"
#include "platform/core/color.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"

namespace platform {
class Text;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace battle {

class CharacterManager;

// The unit shop and the keeper of the player's gems: the balance ("gems") and one unlock flag per
// troop ("unit" + number) live in the preference store. Pays one gem award per battle. Its troops
// are the commander's; without a commander in the scene it removes its own object.
class Shop : public platform::Behaviour {
public:
    struct Shared {
        // Asked for by the menu: the next shop to start opens its panel at once, and clears this.
        bool openOnStart = false;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    platform::TemplateRef shopButton;
    platform::Ref<platform::GameObject> buttonPanel, unlockButton, unitPrice;
    platform::Ref<platform::Text> gemsLabel, unitNameLabel, damageLabel, healthLabel, rangeLabel, speedLabel;
    platform::Color unlockedColor{0, 0.8f, 0, 1};
    platform::Color unlockableColor{1, 0.8f, 0, 1};
    platform::Color lockedColor{0.8f, 0, 0, 1};
    // Defeat gems earned per second of game time.
    float gemAmount = 1;
    int maxDefeatGems = 50;
    int gemsVictory = 30;
    platform::Ref<platform::GameObject> gemLabel, unitsButton;
    // Shown for a while when the unlock button is clicked for a troop the balance cannot pay for;
    // optional.
    platform::Ref<platform::GameObject> gemsWarning;
    // Price of each troop, indexed like the commander's troops; a missing price counts as free.
    std::vector<int> gemCounts;

    void start() override;
    void update() override;

    void initializeShop();
    void changeSelection(int unit, platform::Ref<platform::GameObject> button);
    void unlock();
    void addGems(int gemCount);
    void updateGemsLabel();
    void openPanel();
    // For every click on the unlock button, taken or not: answers one it cannot take.
    void unlockClicked();
    void closePanel();

    int selectedTroop() const { return selected; }
    float defeatGems() const { return gems; }
    bool awardPaid() const { return assignedGems; }

    static void describe(platform::TypeBuilder<Shop>& t);

private:
    int priceOf(int unit) const;
    bool unlocked(int unit) const;
    void showUnlocked();
    void storeFreeUnlocks();
    void setPanel(bool shown);

    platform::Ref<CharacterManager> manager;
    int selected = 0;
    platform::Ref<platform::GameObject> selectedButton;
    float gems = 0;
    bool assignedGems = false;
    // Real seconds the gems warning stays: the shop is open while the battle is still held still.
    float gemsWarningLeft = 0;
};

}  // namespace battle
