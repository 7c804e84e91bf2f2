/*
 * Forwards the master volume to the directory's AudioSystem; both calls are static, so no listener
 * component has to exist.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/service_directory.h"

namespace platform {

float AudioListener::volume(ServiceDirectory& services) { return services.service<AudioSystem>().volume(); }

void AudioListener::setVolume(ServiceDirectory& services, float volume) {
    services.service<AudioSystem>().setVolume(volume);
}

}  // namespace platform
