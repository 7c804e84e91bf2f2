#pragma once

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Sends endless waves of enemies out of the scene's spawn points, each wave larger than the last.
// Every wait is on the game clock, so nothing comes while the battle is paused.
class EnemySpawner : public platform::Behaviour {
public:
    std::vector<platform::TemplateRef> enemies;
    int startEnemyCount = 0;
    float spawnWait = 0;
    int waveWait = 0;
    int startWait = 0;
    int extraEnemiesPerWave = 0;
    bool randomSpawnPositions = false;

    void awake() override;
    void start() override;
    platform::Routine SpawnWaves();

    static void describe(platform::TypeBuilder<EnemySpawner>& t);

private:
    void spawnEnemy();

    platform::Ref<platform::GameObject> enemyParent;
    std::vector<platform::Ref<platform::GameObject>> spawnObjects;
    int currentSpawnPosition = 0;
};

}  // namespace battle
