// Long runs: many restarts of the battle, and one battle fought for a long time, each with the heap
// in use at the end held to within 10% of what it was after the first minute (in the short run,
// after the first stretch). Short by default, as CI runs them; RAMPARTS_SOAK=long runs them at full
// length (README).

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

#include "battle/autoplay_player.h"
#include "battle/castle.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/enemy_spawner.h"
#include "battle/game_types.h"
#include "battle/manager.h"
#include "platform/app/app.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace platform;

constexpr double frame = 1.0 / 60.0;
constexpr int framesPerSecond = 60;

bool longSoak() {
    const char* mode = std::getenv("RAMPARTS_SOAK");
    return mode && std::string_view(mode) == "long";
}

// Bytes the program holds on the heap now; under the sanitizer its own count, which leaves out the
// quarantine of freed blocks.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::unique_ptr<App> battleApp() {
    App::Options options;
    options.registerTypes = battle::test::registerGameTypes;
    auto app = std::make_unique<App>(options);
    app->scenes().loadSceneNow("Battle");
    return app;
}

void expectHeldWithinTenPercent(std::size_t first, std::size_t last) {
    std::printf("heap after the first minute %zu bytes, at the end %zu bytes\n", first, last);
    EXPECT_LE(double(last), double(first) * 1.10)
        << "heap after the first minute " << first << " bytes, at the end " << last << " bytes";
}

// The lowest heap seen over a stretch of the run: units come and go, a leak raises the floor.
class HeapFloor {
public:
    void sample() { lowest = std::min(lowest, heapInUse()); }
    std::size_t bytes() const { return lowest; }

private:
    std::size_t lowest = std::numeric_limits<std::size_t>::max();
};

}  // namespace

TEST(BattleSoak, RestartsOfTheBattleHoldTheirMemory) {
    const int restarts = longSoak() ? 400 : 12;
    // A restart is a second of play; the first minute is sixty of them (a third in the short run).
    const int firstMinute = longSoak() ? 60 : restarts / 3;
    auto app = battleApp();
    std::size_t afterFirstMinute = 0;
    for (int r = 1; r <= restarts; ++r) {
        battle::AutoplayPlayer player;
        for (int f = 0; f < framesPerSecond; ++f) {
            player.step(*app);
            app->tick(frame);
        }
        // The way the game restarts: a load requested during a frame, done at its end.
        app->scenes().loadScene("Battle");
        app->tick(frame);
        ASSERT_EQ(app->scenes().activeSceneName(), "Battle");
        // Measured at the same point of every restart, just after the load.
        if (r == firstMinute) afterFirstMinute = heapInUse();
    }
    expectHeldWithinTenPercent(afterFirstMinute, heapInUse());
}

TEST(BattleSoak, ALongBattleIsStillFoughtAtTheEndAndHoldsItsMemory) {
    // Seconds of play, and the stretches whose lowest heap is compared: the second minute and the
    // last (in the short run, the second and the last of three stretches).
    const int seconds = longSoak() ? 30 * 60 : 24;
    const int stretch = longSoak() ? 60 : seconds / 3;
    // At most this many of the player's units on the field: with gold held back past it, the autoplay
    // player loses the race slowly instead of flooding the field, and the battle stays the same size.
    constexpr int army = 12;
    auto app = battleApp();
    battle::AutoplayPlayer player;
    HeapFloor early, late;
    bool strengthened = false;
    for (int f = 0; f < seconds * framesPerSecond; ++f) {
        // Castles a thousand times as strong and waves that do not grow, once the battle has begun:
        // it lasts.
        if (!strengthened && !app->scene().findObjectsOfType<battle::EnemySpawner>().empty()) {
            for (auto* part : app->scene().findObjectsOfType<battle::Castle>()) part->lives *= 1000;
            for (auto* spawner : app->scene().findObjectsOfType<battle::EnemySpawner>())
                spawner->extraEnemiesPerWave = 0;
            strengthened = true;
        }
        auto units = app->scene().findObjectsOfType<battle::Character>();
        int own = int(std::count_if(units.begin(), units.end(),
                                    [](const battle::Character* c) { return c->attackTag != "Knight"; }));
        if (own >= army) battle::CharacterManager::shared(*app).gold = 0;
        player.step(*app);
        app->tick(frame);
        if (f % framesPerSecond != 0) continue;
        int second = f / framesPerSecond;
        if (second >= stretch && second < 2 * stretch) early.sample();
        if (second >= seconds - stretch) late.sample();
    }
    ASSERT_TRUE(strengthened);
    const auto& shared = battle::Manager::shared(*app);
    EXPECT_FALSE(shared.gameOver);
    EXPECT_FALSE(shared.victory);
    EXPECT_FALSE(app->scene().findObjectsOfType<battle::Character>().empty());
    expectHeldWithinTenPercent(early.bytes(), late.bytes());
}
