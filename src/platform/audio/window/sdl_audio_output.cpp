#include "platform/audio/window/sdl_audio_output.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"

namespace platform {

SdlAudioOutput::SdlAudioOutput(Log& log, int sampleRate) : mixer(sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.write(std::string("Audio: no sound device (") + SDL_GetError() + ")");
        return;
    }
    subsystemStarted = true;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts from the mixer's format to whatever the device wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        log.write(std::string("Audio: cannot open the sound device (") + SDL_GetError() + ")");
        return;
    }
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device != 0) SDL_CloseAudioDevice(device);
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::update(std::span<const AudioVoice> voices) {
    if (device == 0) return;
    SDL_LockAudioDevice(device);
    mixer.setVoices(voices);
    SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
    // SDL holds the device lock while it calls back, which serialises this with update().
    auto* out = reinterpret_cast<float*>(stream);
    static_cast<SdlAudioOutput*>(self)->mixer.mix(std::span<float>(out, std::size_t(bytes) / sizeof(float)));
}

}  // namespace platform
