#pragma once

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace platform {

class RectTransform;

// A widget that draws something inside its rectangle: the base of Image and Text. Only graphics
// take the pointer, and only while raycastTarget is set.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
};

}  // namespace platform
