/*
 * Renders a sound description into mono samples in one pass. A phase accumulator runs through the
 * wave's cycle at a sliding pitch, noise is mixed in, and volume and envelope scale the result.
 * Phase and noise state are local to each call, so nothing carries over from one clip to the next.
 */
#include "platform/audio/sound_synthesis.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {
// Noise is seeded per clip, not from the App's generator, so sounds never disturb the game's draws.
class NoiseSource {
public:
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / float(UINT32_MAX) * 2 - 1;
    }

private:
    // Must not be zero: the xorshift in next() would then give zero for ever.
    std::uint32_t state = 0x9e3779b9u;
};

struct Envelope {
    float attack, decay, sustain, release, length;

    float levelBeforeRelease(float t) const {
        // An attack or decay of zero never enters its branch, so neither division meets a zero.
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1 - (1 - sustain) * (t - attack) / decay;
        return sustain;
    }
    float at(float t) const {
        float releaseStart = length - release;
        if (t <= releaseStart || release <= 0) return levelBeforeRelease(t);
        // Fades from the level held when the release starts. With length 1 and release 0.2, t =
        // 0.9 gives half that level.
        return levelBeforeRelease(releaseStart) * std::max(0.0f, (length - t) / release);
    }
};
}  // namespace

ClipSamples synthesize(const SoundDescription& sound, std::string name, int sampleRate) {
    ClipSamples clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate;
    std::size_t count = std::size_t(std::lround(double(sound.length) * sampleRate));
    clip.samples.resize(count);

    Envelope env{sound.attack, sound.decay, sound.sustain, sound.release, sound.length};
    float total = env.attack + env.decay + env.release;
    if (total > sound.length) {
        // Attack 0.2, decay 0.1 and release 0.3 in a clip of 0.3 s give k = 0.5, so they become
        // 0.1, 0.05 and 0.15 and fill the clip exactly.
        float k = sound.length / total;
        env.attack *= k;
        env.decay *= k;
        env.release *= k;
    }

    NoiseSource noise;
    double phase = 0;
    float held = noise.next();
    for (std::size_t i = 0; i < count; ++i) {
        float t = float(double(i) / sampleRate);
        float pitch = sound.pitch + (sound.pitchEnd - sound.pitch) * (t / sound.length);
        // Summing small steps keeps the wave continuous while the pitch slides. The wrap has to be
        // noted before the whole cycles are removed below.
        phase += double(pitch) / sampleRate;
        bool wrapped = phase >= 1;
        phase -= std::floor(phase);
        float p = float(phase);
        float wave = 0;
        switch (sound.wave) {
            case WaveShape::Sine:
                wave = std::sin(2 * std::numbers::pi_v<float> * p);
                break;
            case WaveShape::Square:
                wave = p < 0.5f ? 1.0f : -1.0f;
                break;
            case WaveShape::Triangle:
                wave = 4 * std::abs(p - 0.5f) - 1;
                break;
            case WaveShape::Saw:
                wave = 2 * p - 1;
                break;
            case WaveShape::Noise:
                // A new random level every cycle: the pitch sets how rough the noise sounds.
                if (wrapped) held = noise.next();
                wave = held;
                break;
        }
        float mixed = sound.noise > 0 ? (1 - sound.noise) * wave + sound.noise * noise.next() : wave;
        clip.samples[i] = mixed * sound.volume * env.at(t);
    }
    return clip;
}

}  // namespace platform
