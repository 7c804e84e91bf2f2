/*
 * Matches each frame's voice list to the voices already playing by id, then sums them sample by
 * sample and runs the sum through a limiter. The cursors and the limiter gain carry over between
 * blocks, so block size does not affect continuity.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Per-sample decay: at 48000 Hz it is exp(-1/12000), so after 0.25 s about 37% of the gain
// reduction remains.
AudioMixer::AudioMixer(int sampleRate)
    : rate(sampleRate), release(float(std::exp(-1.0 / (releaseSeconds * std::max(sampleRate, 1))))) {}

void AudioMixer::setVoices(std::span<const AudioVoice> voices) {
    std::vector<Playing> next;
    next.reserve(voices.size());
    for (const AudioVoice& v : voices) {
        if (!v.clip || v.clip->samples.empty()) continue;
        auto known =
            std::find_if(active.begin(), active.end(), [&](const Playing& p) { return p.voice.id == v.id; });
        if (known != active.end()) {
            // The cursor is left alone, since the mixer's own position is what keeps playback free
            // of jumps.
            known->voice.gain = v.gain;
            known->voice.loop = v.loop;
            next.push_back(std::move(*known));
        } else {
            next.push_back({v, v.position * v.clip->sampleRate});
        }
    }
    active = std::move(next);
}

void AudioMixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Playing& p : active) {
        if (p.finished) continue;
        const std::vector<float>& s = p.voice.clip->samples;
        double step = double(p.voice.clip->sampleRate) / rate;
        double size = double(s.size());
        for (float& o : out) {
            if (p.cursor >= size) {
                if (!p.voice.loop) {
                    // The voice stays listed under its id, so setVoices finds it and does not
                    // start it again.
                    p.finished = true;
                    break;
                }
                p.cursor -= size * std::floor(p.cursor / size);
            }
            o += s[std::size_t(p.cursor)] * p.voice.gain;
            p.cursor += step;
        }
    }
    for (float& o : out) {
        float level = std::fabs(o);
        // A level of 1.78 asks for a gain of 0.5.
        float wanted = level > ceiling ? ceiling / level : 1.0f;
        // Down at once, so no peak gets through; back up slowly, so the limiting is not heard as
        // distortion.
        limiterGain = wanted < limiterGain ? wanted : wanted + (limiterGain - wanted) * release;
        o = std::clamp(o * limiterGain, -ceiling, ceiling);
    }
}

}  // namespace platform
