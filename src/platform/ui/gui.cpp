/*
 * Forwards boxes, with or without text, to the UserInterface service, where the text comes after
 * the style instead of before it.
 */
#include "platform/ui/gui.h"

#include "platform/core/service_directory.h"
#include "platform/ui/user_interface.h"

namespace platform {

void GUI::box(ServiceDirectory& services, Rect rect, const GUIStyle& style) {
    services.service<UserInterface>().box(rect, style);
}

void GUI::box(ServiceDirectory& services, Rect rect, const std::string& text, const GUIStyle& style) {
    services.service<UserInterface>().box(rect, style, text);
}

}  // namespace platform
