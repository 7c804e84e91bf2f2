#pragma once

#include <string>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The battle flow: holds the battle still until the start, shows the mission and both castles'
// strength, counts the units, and ends the battle in defeat or when the mission is won. The panels
// it switches are found by name when it is created; the scene must have them.
class Manager : public platform::Behaviour {
public:
    struct Shared {
        int enemiesKilled = 0;
        bool gameOver = false, victory = false;
        // The start panel.
        platform::Ref<platform::GameObject> StartMenu;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    bool destroyCastle = false;
    // 0 or less: no kill goal.
    int killEnemies = 0;
    // 0 or less: no time goal.
    int timeSeconds = 0;
    // Start panel alpha per second.
    float fadespeed = 1;
    platform::Ref<platform::GameObject> GameOverMenu, VictoryMenu, GamePanel, characterButtons;
    bool fading = false;
    platform::Ref<platform::GameObject> showHideUnitsButton, showHideMinimapButton, unitsLabel,
        playerCastleStrengthText, enemyCastleStrengthText, playerCastleStrengthBar, enemyCastleStrengthBar;
    platform::Ref<platform::GameObject> missionPanel;
    float playerCastleStrengthStart = 0, enemyCastleStrengthStart = 0;
    float playerCastleStrength = 0, enemyCastleStrength = 0;
    // Battle seconds on the game clock since the first frame.
    float time = 0;

    void awake() override;
    void start() override;
    void update() override;

    void GetCastleStrength();
    void startGame();
    void openMissionPanel();
    // For the mission panel's close button.
    void closeMissionPanel();
    void endGame();
    void surrender();
    void showHideUnits();
    void restart();
    void LoadScene(std::string scenename);

    // The text the mission panel shows for this mission.
    std::string missionText() const;

    static void describe(platform::TypeBuilder<Manager>& t);

private:
    void showStrength();
    void refreshUnitsLabel();
    void fade();
};

}  // namespace battle
