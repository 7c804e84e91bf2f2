#pragma once

#include "platform/core/vector2.h"
#include "platform/ui/sprite.h"

namespace platform {

class ServiceDirectory;

// The pointer's picture; no sprite is the system's own arrow.
struct CursorState {
    Sprite sprite;
    Vector2 hotspot;  // pixels from the picture's top left
};

class Cursor {
public:
    static void set(ServiceDirectory& services, const Sprite& sprite, Vector2 hotspot);
    static const CursorState& current(ServiceDirectory& services);
};

}  // namespace platform
