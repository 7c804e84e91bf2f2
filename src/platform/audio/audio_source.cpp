/*
 * Keeps the playback state of one source: play takes the samples from the clip library, voice
 * describes the current moment for the output, and advance moves the time and ends or wraps the
 * clip. While playing is true, playingClip is set and has samples, which advance relies on.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip_codec.h"
#include "platform/audio/audio_system.h"
#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/scene/game_object.h"

namespace platform {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop);
}

void AudioSource::play() {
    // Stopping first means a play that fails below leaves silence, not the old clip.
    stop();
    if (!gameObject().activeInHierarchy()) return;
    playingClip = services().service<AudioSystem>().clips().find(clip);
    if (!playingClip || playingClip->samples.empty()) {
        playingClip = nullptr;
        return;
    }
    playing = true;
    voiceId = services().service<AudioSystem>().nextVoiceId();
}

void AudioSource::stop() {
    playing = false;
    position = 0;
    playingClip = nullptr;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

std::optional<AudioVoice> AudioSource::voice(float masterVolume) const {
    if (!playing) return std::nullopt;
    // A NaN would pass through clamp unchanged, so non-finite volumes become 0.
    float gain = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f) * masterVolume;
    return AudioVoice{voiceId, playingClip, position, gain, loop};
}

void AudioSource::advance(double seconds) {
    if (!playing || seconds <= 0) return;
    position += seconds;
    double length = playingClip->length();
    if (position < length) return;
    // A 2 s clip at 2.3 s continues from 0.3 s; fmod also covers steps longer than the clip.
    if (loop)
        position = std::fmod(position, length);
    else
        stop();
}

}  // namespace platform
