/*
 * Invokes onClick for a pointer click while the button is interactable, and registers both fields
 * under their content names.
 */
#include "platform/ui/button.h"

#include "platform/content/type_registry.h"
#include "platform/ui/ui_event_codec.h"

namespace platform {

void Button::onPointerClick(const PointerEventData&) {
    if (isInteractable()) onClick.invoke(services());
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Selectable::interactable).field("onClick", &Button::onClick);
}

}  // namespace platform
