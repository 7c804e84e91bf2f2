#pragma once

#include "platform/core/vector2.h"
#include "platform/ui/sprite.h"

namespace platform {

class App;

// The pointer's picture; no sprite is the system's own arrow.
struct CursorState {
    Sprite sprite;
    Vector2 hotspot;  // pixels from the picture's top left
};

class Cursor {
public:
    static void set(App& app, const Sprite& sprite, Vector2 hotspot);
    static const CursorState& current(App& app);
};

}  // namespace platform
