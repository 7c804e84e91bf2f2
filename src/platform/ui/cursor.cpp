#include "platform/ui/cursor.h"

#include "platform/app/app.h"
#include "platform/ui/user_interface.h"

namespace platform {

void Cursor::set(App& app, const Sprite& sprite, Vector2 hotspot) { app.ui().setCursor(sprite, hotspot); }

const CursorState& Cursor::current(App& app) { return app.ui().cursor(); }

}  // namespace platform
