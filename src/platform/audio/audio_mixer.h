#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/audio_output.h"

namespace platform {

// Sums the voices into one mono stream and limits it: a peak above `ceiling` turns the whole mix
// down at once, and the level comes back over about `releaseSeconds`, so a large fight never clips
// while a quiet mix passes untouched. Not thread safe by itself: an output that mixes on another
// thread serialises setVoices and mix. Finished voices are only marked in mix, and dropped in
// setVoices, so clip memory is never freed on the mixing thread.
class AudioMixer {
public:
    // Largest output level, a little below full scale (about -1 dB).
    static constexpr float ceiling = 0.89f;
    static constexpr float releaseSeconds = 0.25f;

    explicit AudioMixer(int sampleRate);

    int sampleRate() const { return rate; }
    // Adds voices not yet known (at their position), updates gain and loop of known ones, and
    // drops the rest.
    void setVoices(std::span<const AudioVoice> voices);
    // Writes `out.size()` mono samples, each within -ceiling..ceiling.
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
    // The limiter's gain, 0..1, kept from one block to the next; and its recovery per sample.
    float limiterGain = 1;
    float release = 0;
};

}  // namespace platform
