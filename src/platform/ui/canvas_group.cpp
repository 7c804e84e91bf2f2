/*
 * Combines the canvas groups on an object and its ancestors into one effect, walking upward from
 * the object itself.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace platform {

CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->enabled) continue;
            // Alphas multiply, so two nested groups at 0.5 give 0.25, while a single false flag
            // settles the other two results.
            e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            e.interactable = e.interactable && g->interactable;
            e.blocksPointer = e.blocksPointer && g->blocksPointer;
            stop = stop || g->ignoreParentGroups;
        }
        // Checked only after the whole object, so its other enabled groups still count before the
        // parents are cut off.
        if (stop) break;
    }
    return e;
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksPointer", &CanvasGroup::blocksPointer)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace platform
