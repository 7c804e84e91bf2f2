#include "battle/battle_types.h"

#include "battle/castle.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/delete_particles.h"
#include "battle/enemy_spawner.h"
#include "battle/manager.h"
#include "battle/mobile.h"
#include "battle/spawn.h"
#include "battle/walk_area.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"

namespace battle {

void registerTypes(platform::TypeRegistry& types) {
    types.add<Character>("Character");
    types.add<Castle>("Castle");
    types.add<WalkArea>("WalkArea");
    types.add<EnemySpawner>("EnemySpawner");
    types.add<DeleteParticles>("DeleteParticles");
    types.add<spawn>("spawn");
    types.addShared<CharacterManager::Shared>("CharacterManager");
    types.addShared<Manager::Shared>("Manager");
    types.addShared<Mobile::Shared>("Mobile");
}

}  // namespace battle
