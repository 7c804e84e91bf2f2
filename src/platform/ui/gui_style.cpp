/*
 * Names a box style's colours, border width and sprite for content, with the sprite codec included
 * for the last of these.
 */
#include "platform/ui/gui_style.h"

#include "platform/content/type_registry.h"
#include "platform/ui/sprite_codec.h"

namespace platform {

void GUIStyle::describe(TypeBuilder<GUIStyle>& t) {
    t.field("background", &GUIStyle::background)
        .field("border", &GUIStyle::border)
        .field("borderWidth", &GUIStyle::borderWidth)
        .field("sprite", &GUIStyle::sprite);
}

}  // namespace platform
