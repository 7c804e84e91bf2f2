/*
 * Spawns enemies in endless, growing waves from a single routine. awake collects the tagged spawn
 * points before start launches the routine, and currentSpawnPosition carries the chosen point from
 * the wave loop to spawnEnemy.
 */
#include "battle/enemy_spawner.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void EnemySpawner::awake() {
    enemyParent = scene().createObject("Enemies");
    spawnObjects = scene().findAllWithTag("Enemy spawn position");
}

void EnemySpawner::start() {
    currentSpawnPosition = 0;
    startRoutine(SpawnWaves());
}

Routine EnemySpawner::SpawnWaves() {
    co_await WaitForSeconds{float(startWait)};
    for (;;) {
        for (int i = 0; i < startEnemyCount; ++i) {
            spawnEnemy();
            // Drawn after the spawn, so the first enemy of all uses point 0 and each draw serves
            // the next one.
            if (randomSpawnPositions)
                currentSpawnPosition = app().random().range(0, int(spawnObjects.size()));
            // Also follows the last enemy, so waves are spawnWait plus waveWait apart.
            co_await WaitForSeconds{spawnWait};
        }
        // In fixed order a whole wave shares one point, and the next wave moves on: with three
        // points 0, 1, 2, then 0 again.
        if (!randomSpawnPositions && !spawnObjects.empty())
            currentSpawnPosition = (currentSpawnPosition + 1) % int(spawnObjects.size());
        // The field itself grows: 5 with 2 extra gives waves of 5, 7, 9.
        startEnemyCount += extraEnemiesPerWave;
        co_await WaitForSeconds{float(waveWait)};
    }
}

void EnemySpawner::spawnEnemy() {
    // Without kinds or points the scene is incomplete; the waves still run their course, empty.
    if (enemies.empty() || spawnObjects.empty()) return;
    int k = app().random().range(0, int(enemies.size()));
    Ref<GameObject> point = spawnObjects[std::size_t(currentSpawnPosition)];
    // An empty point or template skips just this enemy.
    if (!point || !enemies[std::size_t(k)]) return;
    Transform* parent = enemyParent ? &enemyParent->transform() : nullptr;
    scene().instantiate(enemies[std::size_t(k)], point->transform().position(), point->transform().rotation(),
                        parent);
}

void EnemySpawner::describe(TypeBuilder<EnemySpawner>& t) {
    t.field("enemies", &EnemySpawner::enemies)
        .field("startEnemyCount", &EnemySpawner::startEnemyCount)
        .field("spawnWait", &EnemySpawner::spawnWait)
        .field("waveWait", &EnemySpawner::waveWait)
        .field("startWait", &EnemySpawner::startWait)
        .field("extraEnemiesPerWave", &EnemySpawner::extraEnemiesPerWave)
        .field("randomSpawnPositions", &EnemySpawner::randomSpawnPositions)
        .field("enemyParent", &EnemySpawner::enemyParent)
        .field("spawnObjects", &EnemySpawner::spawnObjects)
        .field("currentSpawnPosition", &EnemySpawner::currentSpawnPosition)
        .operation("SpawnWaves", &EnemySpawner::SpawnWaves);
}

}  // namespace battle
