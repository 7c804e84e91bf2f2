#pragma once

namespace platform {

class JsonCursor;

enum class WaveShape { Sine, Square, Triangle, Saw, Noise };

// How a clip sounds, read from content/sounds/NAME.json:
//
//   { "wave": "square", "pitch": 220, "pitchEnd": 110, "length": 0.3, "volume": 0.8, "noise": 0.2,
//     "envelope": { "attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1 } }
//
// Only "length" is required. Pitch in Hz slides linearly to pitchEnd over the clip; noise mixes
// white noise into the wave (0..1); the envelope times are seconds and sustain a level (0..1).
struct SoundDescription {
    WaveShape wave = WaveShape::Sine;
    float pitch = 440;
    float pitchEnd = 440;
    float length = 0.5f;
    float volume = 1;
    float noise = 0;
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;

    // Throws ContentError naming the file and JSON pointer of the first fault.
    static SoundDescription parse(const JsonCursor& c);
};

}  // namespace platform
