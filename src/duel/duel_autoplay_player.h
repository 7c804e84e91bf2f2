#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/input/input.h"

namespace platform {
class App;
}

namespace duel {

class CastleMultiplayer;

// The headless demo's player of the duel. From the duel menu it gives its name and presses the
// battle button; in the battle it deploys, in the lane with the fewest enemies, the next troop of
// a fixed round it can pay for, drops the bomb on the largest enemy group, and now and then boxes its
// units in selection mode and sends them to the emptiest lane before the enemy castle. When the result shows
// it keeps the result line and asks the App to quit.
class DuelAutoplayPlayer {
public:
    // `name` empty: the stored one, or "Player" when none is stored.
    explicit DuelAutoplayPlayer(std::string name) : name(std::move(name)) {}

    // Before each frame.
    void step(platform::App& app);
    bool finished() const { return result.has_value(); }
    // "Duel: victory|defeat after MM:SS, K kills, L lost, opponent NAME"; empty before the end.
    std::string summary() const { return result.value_or(""); }

private:
    struct Planned {
        std::uint64_t frame;
        platform::InputEvent event;
    };
    void decide(platform::App& app);
    void menu(platform::App& app);
    void battle(platform::App& app, CastleMultiplayer& castle);
    bool readResult(platform::App& app);
    bool deploy(platform::App& app, CastleMultiplayer& castle);
    bool bomb(platform::App& app, CastleMultiplayer& castle);
    // Selection mode, a box around the own units, an order to the emptiest lane before the enemy
    // castle, and selection mode off again.
    bool move(platform::App& app, CastleMultiplayer& castle);
    float emptiestLane(platform::App& app, CastleMultiplayer& castle) const;
    void press(platform::KeyCode key, int inFrames);
    void plan(int framesFromNow, platform::InputEvent event);
    void tap(platform::Vector2 screen, int inFrames = 0);
    bool clickWidget(platform::App& app, const std::string& path, int inFrames = 0);
    // A screen point whose ray meets the battle ground, or a unit, and that no widget covers.
    std::optional<platform::Vector2> screenPoint(platform::App& app, platform::Vector3 world) const;

    std::string name;
    std::string opponent;
    std::optional<std::string> result;
    std::uint64_t frame = 0;
    std::uint64_t busyUntil = 0;
    std::vector<Planned> planned;
    bool named = false;
    bool pressedBattle = false;
    int nextTroop = 0;
    std::uint64_t lastMove = 0;
};

}  // namespace duel
