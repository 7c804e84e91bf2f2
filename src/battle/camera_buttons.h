#pragma once

#include <string>

#include "platform/app/app.h"
#include "platform/scene/scene.h"

namespace battle {

// The four held camera-move buttons of a touch-control layout, over the flags of the layout's own
// class; the single-player layout and the duel's share them.
struct CameraButtons {
    bool& moveRight;
    bool& moveLeft;
    bool& moveUp;
    bool& moveDown;

    // The flag of "right", "left", "up" or "down"; null for any other text.
    bool* held(const std::string& direction) const;
    // Moves the main camera along its own right and up axes by movespeed x frame time for each held
    // direction; opposite directions cancel out.
    void moveCamera(platform::App& app, platform::Scene& scene) const;
};

// Whether the scene's settings menu panel shows. The settings menu is a sibling game folder, so its
// panel is read through the type registry.
bool settingsMenuShown(platform::App& app, platform::Scene& scene);

}  // namespace battle
