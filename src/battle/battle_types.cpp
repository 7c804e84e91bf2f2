/*
 * Builds the battle's part of the type registry in one call. Behaviours, the Troop record and the
 * shared values go in through different registry calls, while archery, camera and shop classes are
 * added by their own functions. The names are plain strings, so renaming a C++ class does not
 * change the name it is registered under.
 */
#include "battle/battle_types.h"

#include "battle/archery_types.h"
#include "battle/battle_choice.h"
#include "battle/button_stats.h"
#include "battle/camera_types.h"
#include "battle/castle.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/delete_particles.h"
#include "battle/enemy_spawner.h"
#include "battle/load_scene.h"
#include "battle/manager.h"
#include "battle/minimap.h"
#include "battle/mobile.h"
#include "battle/panel.h"
#include "battle/pause.h"
#include "battle/save_replay.h"
#include "battle/shop_types.h"
#include "battle/spawn.h"
#include "battle/spot_light.h"
#include "battle/troop.h"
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
    types.addRecord<Troop>("Troop");
    types.add<CharacterManager>("CharacterManager");
    types.add<Manager>("Manager");
    types.add<buttonStats>("buttonStats");
    types.add<loadScene>("loadScene");
    types.add<BattleChoice>("BattleChoice");
    types.add<SaveReplay>("SaveReplay");
    types.add<SpotLight>("SpotLight");
    types.add<Panel>("Panel");
    types.add<Pause>("Pause");
    types.add<Minimap>("Minimap");
    // These groups keep their own lists; a new archery class belongs in registerArcheryTypes, not
    // here.
    registerArcheryTypes(types);
    registerCameraTypes(types);
    registerShopTypes(types);
    // CharacterManager and Manager reuse the names of their behaviours above, this time for their
    // shared values. Mobile is entered here with shared values only.
    types.addShared<CharacterManager::Shared>("CharacterManager");
    types.addShared<Manager::Shared>("Manager");
    types.addShared<Mobile::Shared>("Mobile");
}

}  // namespace battle
