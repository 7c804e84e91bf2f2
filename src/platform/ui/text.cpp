#include "platform/ui/text.h"

#include "platform/content/type_registry.h"

namespace platform {

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Graphic::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
