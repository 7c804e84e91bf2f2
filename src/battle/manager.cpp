#include "battle/manager.h"

#include "platform/content/type_registry.h"

namespace battle {

void Manager::Shared::describe(platform::TypeBuilder<Shared>& t) {
    t.field("enemiesKilled", &Shared::enemiesKilled)
        .field("gameOver", &Shared::gameOver)
        .field("victory", &Shared::victory)
        .field("StartMenu", &Shared::StartMenu);
}

}  // namespace battle
