#pragma once

#include "platform/core/color.h"
#include "platform/ui/sprite.h"

namespace platform {

template <class T>
class TypeBuilder;

// Look of a box drawn in the GUI pass.
struct GUIStyle {
    Color background{1, 1, 1, 0.2f};
    Color border{1, 1, 1, 0.8f};
    float borderWidth = 1;
    Sprite sprite;

    static void describe(TypeBuilder<GUIStyle>& t);
};

}  // namespace platform
