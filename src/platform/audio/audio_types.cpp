/*
 * Makes the audio components known to content files under the names given here.
 */
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/content/type_registry.h"

namespace platform {

void registerAudioTypes(TypeRegistry& types) {
    types.add<AudioSource>("AudioSource");
    types.add<AudioListener>("AudioListener");
}

}  // namespace platform
