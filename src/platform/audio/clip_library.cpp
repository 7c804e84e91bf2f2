/*
 * Turns a sound name into rendered samples: its JSON file is read and checked, synthesised at the
 * library's rate and cached by name. load() throws on failure, while find() catches content faults
 * for callers that must go on without the sound.
 */
#include "platform/audio/clip_library.h"

#include "platform/audio/sound_synthesis.h"
#include "platform/content/content.h"
#include "platform/content/json_cursor.h"
#include "platform/core/log.h"

namespace platform {

SoundDescription ClipLibrary::readDescription(const Content& content, std::string_view name) {
    if (!isPlainContentName(name))
        throw ContentError(content.displayName("sounds"), "",
                           "not a sound name: \"" + std::string(name) + "\"");
    std::filesystem::path file = std::filesystem::path("sounds") / (std::string(name) + ".json");
    Json doc = content.readJson(file);
    return SoundDescription::parse(JsonCursor(doc, content.displayName(file)));
}

std::shared_ptr<const ClipSamples> ClipLibrary::load(std::string_view name) {
    // A null entry marks a failure recorded by find(). load() tries such a name again, and success
    // replaces the null.
    if (auto it = clips.find(name); it != clips.end() && it->second) return it->second;
    auto clip = std::make_shared<const ClipSamples>(
        synthesize(readDescription(content, name), std::string(name), rate));
    clips.insert_or_assign(std::string(name), clip);
    return clip;
}

std::shared_ptr<const ClipSamples> ClipLibrary::find(const AudioClip& clip) {
    if (!clip) return nullptr;
    // A stored null is returned too, so a failed clip costs no further file read.
    if (auto it = clips.find(clip.name); it != clips.end()) return it->second;
    try {
        return load(clip.name);
    } catch (const ContentError& e) {
        clips.emplace(clip.name, nullptr);
        log.write(std::string("Audio: ") + e.what());
        return nullptr;
    }
}

}  // namespace platform
