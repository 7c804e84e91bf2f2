/*
 * Combines a control's own state with its canvas groups' on each call, caching nothing.
 */
#include "platform/ui/selectable.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"

namespace platform {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::effectOn(gameObject()).interactable;
}

}  // namespace platform
