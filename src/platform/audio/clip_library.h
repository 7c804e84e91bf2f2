#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_samples.h"
#include "platform/audio/sound_description.h"

namespace platform {

class Content;
class Log;

// Clips synthesised from content/sounds/NAME.json on first use and kept for the App's life.
class ClipLibrary {
public:
    ClipLibrary(Content& content, Log& log, int sampleRate = 44100)
        : content(content), log(log), rate(sampleRate) {}

    int sampleRate() const { return rate; }

    // Throws ContentError for a missing or bad file, or a name that is not a plain file name.
    std::shared_ptr<const ClipSamples> load(std::string_view name);
    // Null for no clip, or, after one log line per name, for a clip that cannot be made.
    std::shared_ptr<const ClipSamples> find(const AudioClip& clip);

    // Reads and checks content/sounds/NAME.json.
    static SoundDescription readDescription(const Content& content, std::string_view name);

private:
    Content& content;
    Log& log;
    int rate;
    // A failed name maps to null so that it is reported once.
    std::map<std::string, std::shared_ptr<const ClipSamples>, std::less<>> clips;
};

}  // namespace platform
