#include "battle/mobile.h"

#include "platform/content/type_registry.h"

namespace battle {

void Mobile::Shared::describe(platform::TypeBuilder<Shared>& t) {
    t.field("camEnabled", &Shared::camEnabled)
        .field("deployMode", &Shared::deployMode)
        .field("selectionModeMove", &Shared::selectionModeMove);
}

}  // namespace battle
