/*
 * Registers the box's centre and full size by name with the type registry.
 */
#include "battle/walk_area.h"

#include "platform/content/type_registry.h"

namespace battle {

void WalkArea::describe(platform::TypeBuilder<WalkArea>& t) {
    t.field("center", &WalkArea::center).field("area", &WalkArea::area);
}

}  // namespace battle
