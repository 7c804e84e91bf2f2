/*
 * Registers the six pointer events under their content names, so that content can bind operations
 * to them; the class's handlers raise the matching event.
 */
#include "platform/ui/event_trigger.h"

#include "platform/content/type_registry.h"
#include "platform/ui/ui_event_codec.h"

namespace platform {

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.field("pointerEnter", &EventTrigger::pointerEnter)
        .field("pointerExit", &EventTrigger::pointerExit)
        .field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick)
        .field("drag", &EventTrigger::drag);
}

}  // namespace platform
