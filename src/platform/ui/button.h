#pragma once

#include "platform/ui/pointer_handlers.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

template <class T>
class TypeBuilder;

// Raises onClick when clicked while interactable; otherwise a click does nothing (the button still
// takes the pointer). Needs a graphic on its object or below it to be hit.
class Button final : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    void onPointerClick(const PointerEventData& e) override;

    static void describe(TypeBuilder<Button>& t);
};

}  // namespace platform
