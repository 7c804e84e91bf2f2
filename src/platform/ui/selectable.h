#pragma once

#include "platform/scene/behaviour.h"

namespace platform {

// A control the player works: buttons, sliders, drop-downs, input fields.
class Selectable : public Behaviour {
public:
    bool interactable = true;

    // Interactable, enabled on an active object, and not switched off by a canvas group above it.
    bool isInteractable() const;
};

}  // namespace platform
