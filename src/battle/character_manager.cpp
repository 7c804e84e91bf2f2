#include "battle/character_manager.h"

#include "platform/content/type_registry.h"

namespace battle {

void CharacterManager::Shared::describe(platform::TypeBuilder<Shared>& t) {
    t.field("gold", &Shared::gold)
        .field("selectionMode", &Shared::selectionMode)
        .field("target", &Shared::target)
        .field("clickedPos", &Shared::clickedPos);
}

}  // namespace battle
