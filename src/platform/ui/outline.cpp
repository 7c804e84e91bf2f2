/*
 * Registers the outline's colour and thickness for content, with the vector codec included for the
 * thickness.
 */
#include "platform/ui/outline.h"

#include "platform/content/type_registry.h"
#include "platform/content/vector2_codec.h"

namespace platform {

void Outline::describe(TypeBuilder<Outline>& t) {
    t.field("effectColor", &Outline::effectColor).field("effectDistance", &Outline::effectDistance);
}

}  // namespace platform
