#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

// Plays one clip at a time for its object. Playback time runs on the real (unscaled) clock, so a
// paused game does not cut sounds short; it is kept here, whatever the output, so isPlaying is
// the same with or without a sound device.
class AudioSource final : public Component {
public:
    AudioClip clip;
    bool loop = false;
    // 0..1; values outside are clamped when mixed.
    float volume = 1;
    // Plays `clip` whenever the object becomes active.
    bool playOnAwake = true;

    static void describe(TypeBuilder<AudioSource>& t);

    // Starts `clip` from its beginning, also when it is playing already. Does nothing on an
    // inactive object or without a clip that can be made.
    void play();
    void stop();
    bool isPlaying() const { return playing; }
    // Seconds into the clip that is playing; 0 when stopped.
    float time() const { return float(position); }

    void onEnable() override;
    void onDisable() override;

    // Frame step 9 (the audio system): the voice to hear this frame, if playing, then the playback
    // time moves on by `seconds`.
    std::optional<AudioVoice> voice(float masterVolume) const;
    void advance(double seconds);

private:
    std::shared_ptr<const ClipSamples> playingClip;
    double position = 0;
    std::uint64_t voiceId = 0;
    bool playing = false;
};

}  // namespace platform
