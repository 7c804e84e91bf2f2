#pragma once

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/scene/behaviour.h"

namespace platform {

template <class T>
class TypeBuilder;

// A border drawn around the graphic on the same object while enabled.
class Outline final : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    // Thickness in canvas units, x and y.
    Vector2 effectDistance{1, 1};

    static void describe(TypeBuilder<Outline>& t);
};

}  // namespace platform
