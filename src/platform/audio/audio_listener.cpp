#include "platform/audio/audio_listener.h"

#include "platform/app/app.h"
#include "platform/audio/audio_system.h"

namespace platform {

float AudioListener::volume(App& app) { return app.audio().volume(); }

void AudioListener::setVolume(App& app, float volume) { app.audio().setVolume(volume); }

}  // namespace platform
