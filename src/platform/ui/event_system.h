#pragma once

namespace platform {

class ServiceDirectory;

// Questions the game asks of the interface's pointer handling (which runs in frame step 4).
class EventSystem {
public:
    // The mouse pointer (on a touch screen it follows the first finger) is over a widget that takes
    // the pointer, now.
    static bool isPointerOverUI(ServiceDirectory& services);
    // That finger is on the screen and over such a widget; false for a finger that is not down.
    static bool isPointerOverUI(ServiceDirectory& services, int fingerId);
};

}  // namespace platform
