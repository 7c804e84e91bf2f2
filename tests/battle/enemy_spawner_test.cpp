/*
 * Checks when, where and how many enemies a spawner releases, and two small scripts that remove an
 * object after a time and lay out copies. SpawnerRun builds the spawn points and the spawner but
 * runs no frame, so a test sets the spawner's fields first and then calls runFor. That steps frame
 * by frame and logs each new enemy's time and spawn point, from which waves() rebuilds the groups.
 */
#include <set>

#include "battle/battle_world.h"
#include "battle/delete_particles.h"
#include "battle/enemy_spawner.h"
#include "battle/spawn.h"

using namespace platform;
using battle::test::BattleWorld;

namespace {

const std::map<std::string, std::string> enemyTemplates = {
    {"Goblin", R"({ "name": "Goblin", "tag": "Enemy" })"},
    {"Orc", R"({ "name": "Orc", "tag": "Enemy" })"},
    {"Post", R"({ "name": "Post", "tag": "Post" })"},
};

struct Spawned {
    float time;
    int point;  // index of the spawn point it left from
};

// A spawner over `points` spawn points at x = 0, 10, 20, ...; records every enemy as it appears.
class SpawnerRun {
public:
    // The seed is passed to the world so that random draws repeat from run to run.
    explicit SpawnerRun(int points, std::uint64_t seed = 1) : world(enemyTemplates, seed) {
        for (int i = 0; i < points; ++i)
            world.object("Point " + std::to_string(i), Vector3{10.0f * float(i), 0, 0},
                         "Enemy spawn position");
        spawner = &world.object("Spawner").addComponent<battle::EnemySpawner>();
        spawner->enemies = {world.templateNamed("Goblin"), world.templateNamed("Orc")};
    }

    void runFor(double seconds) {
        // Rounds to the nearest whole number of frames.
        for (int f = 0; f < int(seconds / BattleWorld::frame + 0.5); ++f) {
            world.run(1);
            auto enemies = world.scene().findAllWithTag("Enemy");
            // The log's length serves as the index of the first new enemy, so this relies on
            // enemies being listed in order of appearance and none being removed during a run.
            for (std::size_t i = log.size(); i < enemies.size(); ++i)
                log.push_back(
                    {world.app->time().time(), int(enemies[i]->transform().position().x / 10 + 0.5f)});
        }
    }

    // Sizes of the groups of spawns separated by more than `gap` seconds.
    std::vector<int> waves(float gap = 1) const {
        std::vector<int> sizes;
        for (std::size_t i = 0; i < log.size(); ++i) {
            // The first spawn opens a group, and so does each one that follows a long enough
            // pause. A wave without enemies leaves no trace here.
            if (i == 0 || log[i].time - log[i - 1].time > gap) sizes.push_back(0);
            ++sizes.back();
        }
        return sizes;
    }

    BattleWorld world;
    battle::EnemySpawner* spawner;
    std::vector<Spawned> log;
};

}  // namespace

// The waves take 0.3, 0.5, 0.7 and 0.9 s to release, each followed by a 3 s pause. That adds up to
// 14.4 s, so a run of 14 s ends before the fifth wave.
TEST(EnemyWaves, GrowByExtraEnemiesPerWave) {
    SpawnerRun run(1);
    run.spawner->startEnemyCount = 3;
    run.spawner->extraEnemiesPerWave = 2;
    run.spawner->spawnWait = 0.1f;
    run.spawner->waveWait = 3;
    run.runFor(14);
    EXPECT_EQ(run.waves(), (std::vector<int>{3, 5, 7, 9}));
}

TEST(EnemyWaves, ComeAfterStartWaitSpawnWaitAndWaveWait) {
    SpawnerRun run(1);
    run.spawner->startEnemyCount = 2;
    run.spawner->startWait = 5;
    run.spawner->spawnWait = 1;
    run.spawner->waveWait = 10;
    run.runFor(17.5);
    ASSERT_EQ(run.log.size(), 3u);
    // spawnWait also follows the last enemy of a wave: 6 + 1 + 10 = 17. The next enemy would come
    // at 18 s, after the run has ended.
    const float expected[] = {5, 6, 17};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(run.log[std::size_t(i)].time, expected[i], 2 * BattleWorld::frame) << i;
}

TEST(EnemyWaves, FixedSpawnPointsCycleWaveByWave) {
    SpawnerRun run(3);
    run.spawner->startEnemyCount = 2;
    run.spawner->spawnWait = 0.1f;
    run.spawner->waveWait = 2;
    run.runFor(8);
    ASSERT_EQ(run.waves(), (std::vector<int>{2, 2, 2, 2}));
    // The point changes with the wave, not with the enemy, and returns to the first after the
    // third.
    const int expected[] = {0, 0, 1, 1, 2, 2, 0, 0};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(run.log[i].point, expected[i]) << i;
}

TEST(EnemyWaves, EnemiesAreChildrenOfEnemies) {
    SpawnerRun run(1);
    run.spawner->startEnemyCount = 2;
    run.spawner->spawnWait = 0.1f;
    run.spawner->waveWait = 10;
    run.runFor(0.5);
    Ref<GameObject> parent = run.world.scene().find("Enemies");
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->transform().childCount(), 2);
}

// All 40 enemies belong to one wave, so seeing all three points shows that the draw is made within
// the wave and not once per wave.
TEST(EnemyWaves, RandomSpawnPointsStartAtTheFirstPointThenDraw) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SpawnerRun run(3, seed);
        run.spawner->randomSpawnPositions = true;
        run.spawner->startEnemyCount = 40;
        run.spawner->spawnWait = 0.05f;
        run.spawner->waveWait = 10;
        run.runFor(2.5);
        ASSERT_EQ(run.log.size(), 40u);
        EXPECT_EQ(run.log.front().point, 0);
        std::set<int> used;
        for (const auto& s : run.log) used.insert(s.point);
        EXPECT_EQ(used, (std::set<int>{0, 1, 2})) << "seed " << seed;
    }
}

TEST(EnemyWaves, RandomWithOneSpawnPointAlwaysUsesIt) {
    SpawnerRun run(1);
    run.spawner->randomSpawnPositions = true;
    run.spawner->startEnemyCount = 10;
    run.spawner->spawnWait = 0.05f;
    run.spawner->waveWait = 10;
    run.runFor(1);
    ASSERT_EQ(run.log.size(), 10u);
    for (const auto& s : run.log) EXPECT_EQ(s.point, 0);
}

// The spawner changes startEnemyCount itself after each wave, here 2, 1, 0, -1 and so on. Counts
// of zero or less release nothing, yet the count keeps falling about once a second.
TEST(EnemyWaves, NegativeGrowthShrinksWavesToNothingAndKeepsCycling) {
    SpawnerRun run(1);
    run.spawner->startEnemyCount = 2;
    run.spawner->extraEnemiesPerWave = -1;
    run.spawner->spawnWait = 0.1f;
    run.spawner->waveWait = 1;
    run.runFor(8);
    EXPECT_EQ(run.waves(0.5f), (std::vector<int>{2, 1}));
    EXPECT_LT(run.spawner->startEnemyCount, -3);  // empty waves still come round every waveWait
}

TEST(EnemyWaves, NothingComesWhileTheClockStands) {
    SpawnerRun run(1);
    run.spawner->startEnemyCount = 3;
    run.spawner->startWait = 1;
    run.world.app->time().setTimeScale(0);
    run.runFor(5);
    EXPECT_TRUE(run.log.empty());
}

// extraEnemiesPerWave is set to 1 so that the rising count proves waves pass even when there is
// nothing to release.
TEST(EnemyWaves, WithoutKindsOrPointsNothingIsSpawned) {
    for (bool noPoints : {true, false}) {
        SpawnerRun run(noPoints ? 0 : 1);
        if (!noPoints) run.spawner->enemies.clear();
        run.spawner->startEnemyCount = 3;
        run.spawner->extraEnemiesPerWave = 1;
        run.spawner->spawnWait = 0.1f;
        run.runFor(1);
        EXPECT_TRUE(run.log.empty()) << noPoints;
        EXPECT_GT(run.spawner->startEnemyCount, 3) << "the waves still run";
    }
}

// A Ref turns false when its object is destroyed. The default case places the default lifetime
// between 0.9 and 1.1 s.
TEST(DeleteParticles, RemovesItsObjectAfterLifetime) {
    BattleWorld world;
    struct Case {
        float lifetime;  // negative: the default
        double present, gone;
    } cases[] = {{-1, 0.9, 1.1}, {0.25f, 0.2, 0.3}};
    for (const Case& c : cases) {
        GameObject& effect = world.object("Effect");
        auto& d = effect.addComponent<battle::DeleteParticles>();
        if (c.lifetime >= 0) d.lifetime = c.lifetime;
        Ref<GameObject> ref = effect;
        world.runFor(c.present);
        EXPECT_TRUE(ref) << c.lifetime;
        world.runFor(c.gone - c.present);
        EXPECT_FALSE(ref) << c.lifetime;
    }
}

// The placer stands at {5, 0, -5} to show that its own position plays no part. Copy i is at 0.6 *
// i in both x and z, so the last one is at 29.4.
TEST(SpawnScript, LaysFiftyCopiesAlongTheDiagonalFromTheOrigin) {
    BattleWorld world(enemyTemplates);
    auto& s = world.object("Placer", Vector3{5, 0, -5}).addComponent<battle::spawn>();
    s.spawnObject = world.templateNamed("Post");
    world.run(2);
    auto posts = world.scene().findAllWithTag("Post");
    ASSERT_EQ(posts.size(), 50u);
    for (std::size_t i = 0; i < posts.size(); ++i) {
        Vector3 p = posts[i]->transform().position();
        EXPECT_NEAR(p.x, 0.6f * float(i), 1e-4f);
        EXPECT_NEAR(p.z, 0.6f * float(i), 1e-4f);
        EXPECT_EQ(p.y, 0);
    }
}
