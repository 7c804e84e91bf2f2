#pragma once

#include <cstdint>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"

namespace platform {

class Log;

// Plays the voices on the default sound device, mixed on the device's own thread. When no device
// can be opened it logs once and stays silent, like the null output.
class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(Log& log, int sampleRate = 44100);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void update(std::span<const AudioVoice> voices) override;
    bool open() const { return device != 0; }

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer mixer;
    std::uint32_t device = 0;
    bool subsystemStarted = false;
};

}  // namespace platform
