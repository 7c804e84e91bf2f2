#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/clip_samples.h"

namespace platform {

// One playing source as the output should hear it.
struct AudioVoice {
    // New for every play(), so a restarted source is a new voice.
    std::uint64_t id = 0;
    std::shared_ptr<const ClipSamples> clip;
    // Seconds into the clip at the time of the frame; an output starts a voice it has not seen here.
    double position = 0;
    // Source volume × master volume, 0..1.
    float gain = 1;
    bool loop = false;
};

// Where the playing sources go. The audio system keeps the playback time itself, on the frame clock,
// so isPlaying does not depend on the output; the output only makes the sound.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Once a frame, from the main thread: every voice that should sound now. A voice missing from
    // the list is silenced.
    virtual void update(std::span<const AudioVoice> voices) = 0;
};

// Headless runs: hears nothing.
class NullAudioOutput final : public AudioOutput {
public:
    void update(std::span<const AudioVoice>) override {}
};

}  // namespace platform
