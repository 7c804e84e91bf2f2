#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"

namespace platform {

class Content;
class Log;
class Scene;
class Time;

// Audio sources, the listener's master volume, the clips they play and the output they play to
// (a null output until the window build installs a sound device).
class AudioSystem {
public:
    AudioSystem(Scene& scene, Time& clock, Content& content, Log& log);
    ~AudioSystem();
    // Frame step 9: playing sources go to the output and advance on the real clock.
    void update();

    float volume() const { return masterVolume; }
    // Clamped to 0..1.
    void setVolume(float v) { masterVolume = v >= 0 ? (v > 1 ? 1 : v) : 0; }

    ClipLibrary& clips() { return library; }
    // Null puts back the null output.
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *sink; }
    // What the output was given in the last frame.
    const std::vector<AudioVoice>& voices() const { return heard; }

    std::uint64_t nextVoiceId() { return ++lastVoiceId; }

private:
    Scene& scene;
    Time& clock;
    ClipLibrary library;
    std::unique_ptr<AudioOutput> sink;
    std::vector<AudioVoice> heard;
    std::uint64_t lastVoiceId = 0;
    float masterVolume = 1;
};

}  // namespace platform
