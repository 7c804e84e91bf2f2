#pragma once

#include "platform/core/vector2.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom left
    Vector2 deltaPosition;  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace platform
