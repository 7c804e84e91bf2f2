#pragma once

#include <string>

#include "battle/camera_buttons.h"
#include "battle/mobile_multiplayer_shared.h"
#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

class CastleMultiplayer;
class GameUI;
class InitializeGame;

// The duel's touch-control layout: four camera buttons that act while held, the deploy-mode button
// and the switch between drawing a selection box and giving move orders. Its scene object must be
// named "Mobile multiplayer": its presence switches the castle controller, the selection box and
// the camera to their touch rules.
class MobileMultiplayer : public platform::Behaviour {
public:
    // The switches outlive a duel; the camera reads them too, so they are the battle folder's.
    static battle::MobileMultiplayerShared& shared(platform::App& app) {
        return battle::MobileMultiplayerShared::shared(app);
    }

    bool moveRight = false, moveLeft = false, moveUp = false, moveDown = false;
    platform::Ref<platform::GameObject> buttons;
    platform::Ref<platform::GameObject> switchSelectionModeButton;
    // Pictures of the switch with move orders and with box selection chosen.
    platform::Sprite moveUnits, selectUnits;
    platform::Ref<CastleMultiplayer> localCastle;
    platform::Ref<InitializeGame> gameInitializer;
    platform::Ref<GameUI> gameUI;

    void start() override;
    void update() override;

    // "right", "left", "up" or "down"; any other text changes nothing.
    void MoveCameraButtonDown(std::string direction);
    void MoveCameraButtonUp(std::string direction);
    void ToggleDeployMode();
    void SwitchSelectionMode();

    static void describe(platform::TypeBuilder<MobileMultiplayer>& t);

private:
    battle::CameraButtons arrows() { return {moveRight, moveLeft, moveUp, moveDown}; }
    bool buttonsWanted() const;
    void paintDeployButton();

    // Kept from the first frame: "Buttons" hides it whenever the battle is not running.
    platform::Ref<platform::GameObject> deployUnitsButton;
};

}  // namespace duel
