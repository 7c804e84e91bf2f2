#pragma once

#include <string>

#include "platform/core/rect.h"
#include "platform/ui/gui_style.h"

namespace platform {

class ServiceDirectory;

// One box drawn in a GUI pass, in GUI coordinates: pixels, origin at the top left of the screen.
struct GuiBox {
    Rect rect;
    std::string text;
    GUIStyle style;
};

// The immediate-mode GUI pass. Boxes are recorded only inside onGUI(); the boxes of the last finished
// pass are kept for the renderer and the state dump.
class GUI {
public:
    static void box(ServiceDirectory& services, Rect rect, const GUIStyle& style);
    static void box(ServiceDirectory& services, Rect rect, const std::string& text, const GUIStyle& style);
};

}  // namespace platform
