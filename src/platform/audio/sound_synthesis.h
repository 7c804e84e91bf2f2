#pragma once

#include <string>

#include "platform/audio/clip_samples.h"
#include "platform/audio/sound_description.h"

namespace platform {

// Renders a description into samples; the same description always gives the same samples.
// Envelope times that do not fit in the length are shortened in proportion.
ClipSamples synthesize(const SoundDescription& sound, std::string name, int sampleRate = 44100);

}  // namespace platform
