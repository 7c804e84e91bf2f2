#pragma once

#include <string>

#include "battle/camera_buttons.h"
#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The single-player touch-control layout: four camera buttons, the deploy-mode toggle and the
// switch between selecting units and ordering them to move. Its buttons show only while the battle
// runs. The scene object carrying it must be named "Mobile": its presence switches the commander,
// the units and the camera to their touch rules.
class Mobile : public platform::Behaviour {
public:
    struct Shared {
        bool camEnabled = true, deployMode = false, selectionModeMove = false;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    bool moveRight = false, moveLeft = false, moveUp = false, moveDown = false;
    // "Buttons" and "Switch selection mode button", found at the first frame.
    platform::Ref<platform::GameObject> buttons, switchSelectionModeButton;
    // Pictures of the switch with move mode on and off.
    platform::Sprite moveUnits, selectUnits;

    void start() override;
    void update() override;

    // "right", "left", "up" or "down"; any other text is ignored.
    void moveCameraButtonDown(std::string direction);
    void moveCameraButtonUp(std::string direction);
    void toggleDeployMode();
    void switchSelectionMode();

    static void describe(platform::TypeBuilder<Mobile>& t);

private:
    CameraButtons arrows() { return {moveRight, moveLeft, moveUp, moveDown}; }
    bool battleRunning() const;

    platform::Ref<platform::GameObject> deployUnitsButton;
};

}  // namespace battle
