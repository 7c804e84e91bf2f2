/*
 * Registers the list of warnings and deactivates each of them on awake; empty references in the
 * list are passed over.
 */
#include "battle/warning_side.h"

#include "platform/content/type_registry.h"

using namespace platform;

namespace battle {

void warningSide::describe(TypeBuilder<warningSide>& t) {
    t.field("wrongSideWarnings", &warningSide::wrongSideWarnings);
}

void warningSide::awake() {
    for (const Ref<GameObject>& warning : wrongSideWarnings)
        if (warning) warning->setActive(false);
}

}  // namespace battle
