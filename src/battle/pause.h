#pragma once

#include "platform/input/key_code.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Pauses a running single-player battle by its key or button and resumes it. Only a battle that is
// running can be paused, so the start panel, the end of the battle and the settings menu keep the
// time scale they set.
class Pause : public platform::Behaviour {
public:
    platform::KeyCode pauseKey = platform::KeyCode::P;
    // Shown while paused; optional.
    platform::Ref<platform::GameObject> pausedPanel;

    void start() override;
    void update() override;

    void togglePause();
    bool paused() const { return isPaused; }

    static void describe(platform::TypeBuilder<Pause>& t);

private:
    void setPaused(bool on);
    bool battleOver() const;

    bool isPaused = false;
};

}  // namespace battle
