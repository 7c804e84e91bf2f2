#pragma once

#include "platform/scene/component.h"

namespace platform {

class ServiceDirectory;

// Marks where the game listens from. Optional: sound is mono and heard everywhere. The master
// volume belongs to the App's audio and is reached through here (given `app()`) or app.audio().volume().
class AudioListener final : public Component {
public:
    // 0..1.
    static float volume(ServiceDirectory& services);
    // Clamped to 0..1.
    static void setVolume(ServiceDirectory& services, float volume);
};

}  // namespace platform
