#pragma once

#include "platform/scene/component.h"

namespace platform {

class App;

// Marks where the game listens from. Optional: sound is mono and heard everywhere. The master
// volume belongs to the App's audio and is reached through here or app.audio().volume().
class AudioListener final : public Component {
public:
    // 0..1.
    static float volume(App& app);
    // Clamped to 0..1.
    static void setVolume(App& app, float volume);
};

}  // namespace platform
