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

namespace battle {

class CharacterManager;

// The headless demo's player. Each frame it reads the battle scene and posts pointer and button
// events as a person would: it starts the battle, deploys the dearest troop it can afford in the
// path of the nearest enemy, and drops the bomb on the largest enemy group once it is loaded.
class AutoplayPlayer {
public:
    // Before each frame.
    void step(platform::App& app);

    // One line: the outcome, the battle time, the kills and the gold.
    static std::string summary(platform::App& app);

private:
    struct Planned {
        std::uint64_t frame;
        platform::InputEvent event;
    };
    void decide(platform::App& app);
    void plan(int framesFromNow, platform::InputEvent event);
    // Moves there and presses now, releases `holdFrames` later.
    void tap(platform::Vector2 screen, int inFrames = 0, int holdFrames = 1);
    bool clickWidget(platform::App& app, const std::string& path, int inFrames = 0);
    bool deploy(platform::App& app, CharacterManager& commander);
    bool bomb(platform::App& app, CharacterManager& commander);
    // A screen point whose ray meets the battle ground and that no widget covers.
    std::optional<platform::Vector2> groundPoint(platform::App& app, platform::Vector3 world) const;

    std::uint64_t frame = 0;
    std::uint64_t busyUntil = 0;
    std::vector<Planned> planned;
};

}  // namespace battle
