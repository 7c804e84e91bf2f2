/*
 * Keeps no state of its own: setting and reading the pointer's picture both go to the
 * UserInterface service found through the directory.
 */
#include "platform/ui/cursor.h"

#include "platform/core/service_directory.h"
#include "platform/ui/user_interface.h"

namespace platform {

void Cursor::set(ServiceDirectory& services, const Sprite& sprite, Vector2 hotspot) {
    services.service<UserInterface>().setCursor(sprite, hotspot);
}

const CursorState& Cursor::current(ServiceDirectory& services) {
    return services.service<UserInterface>().cursor();
}

}  // namespace platform
