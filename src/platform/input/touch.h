#pragma once

#include <optional>
#include <string_view>

#include "platform/core/vector2.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The phases by the names scenario files and records use for them, in enum order.
inline constexpr std::string_view touchPhaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};

inline std::string_view touchPhaseName(TouchPhase phase) { return touchPhaseNames[int(phase)]; }

inline std::optional<TouchPhase> touchPhaseFromName(std::string_view name) {
    for (int i = 0; i < int(std::size(touchPhaseNames)); ++i)
        if (touchPhaseNames[i] == name) return TouchPhase(i);
    return std::nullopt;
}

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom left
    Vector2 deltaPosition;  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace platform
