#include "platform/ui/gui.h"

#include "platform/app/app.h"
#include "platform/ui/user_interface.h"

namespace platform {

void GUI::box(App& app, Rect rect, const GUIStyle& style) { app.ui().box(rect, style); }

void GUI::box(App& app, Rect rect, const std::string& text, const GUIStyle& style) {
    app.ui().box(rect, style, text);
}

}  // namespace platform
