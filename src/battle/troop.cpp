/*
 * Registers a troop's fields by name with the type registry, the button reference along with the
 * template, cost and image.
 */
#include "battle/troop.h"

#include "platform/content/type_registry.h"
#include "platform/ui/sprite_codec.h"

namespace battle {

void Troop::describe(platform::TypeBuilder<Troop>& t) {
    t.field("deployableTroops", &Troop::deployableTroops)
        .field("troopCosts", &Troop::troopCosts)
        .field("buttonImage", &Troop::buttonImage)
        .field("button", &Troop::button);
}

}  // namespace battle
