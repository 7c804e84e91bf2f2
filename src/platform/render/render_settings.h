#pragma once

#include "platform/core/color.h"

namespace platform {

// Scene-wide lighting settings.
class RenderSettings {
public:
    Color ambientLight{0.4f, 0.4f, 0.45f, 1};
};

}  // namespace platform
