#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/audio_output.h"

namespace platform {

// Sums the voices into one mono stream. Not thread safe by itself: an output that mixes on another
// thread serialises setVoices and mix. Finished voices are only marked in mix, and dropped in
// setVoices, so clip memory is never freed on the mixing thread.
class AudioMixer {
public:
    explicit AudioMixer(int sampleRate) : rate(sampleRate) {}

    int sampleRate() const { return rate; }
    // Adds voices not yet known (at their position), updates gain and loop of known ones, and
    // drops the rest.
    void setVoices(std::span<const AudioVoice> voices);
    // Writes `out.size()` mono samples, clamped to -1..1.
    void mix(std::span<float> out);
    std::size_t voiceCount() const { return active.size(); }

private:
    struct Playing {
        AudioVoice voice;
        double cursor = 0;  // in clip samples; fractional when the clip rate differs
        bool finished = false;
    };
    int rate;
    std::vector<Playing> active;
};

}  // namespace platform
