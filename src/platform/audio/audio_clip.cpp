/*
 * Turns a JSON clip reference into an AudioClip holding only the name, after checking that the
 * sound file exists; null becomes the empty clip.
 */
#include "platform/audio/audio_clip.h"

#include <filesystem>

#include "platform/audio/clip_library.h"
#include "platform/content/content.h"

namespace platform {

AudioClip parseAudioClip(const JsonCursor& c, ParseContext& ctx) {
    if (c.json().is_null()) return {};
    c.onlyKeys({"clip"});
    JsonCursor nameAt = c["clip"];
    std::string name = nameAt.text();
    if (!isPlainContentName(name)) nameAt.fail("not a sound name: \"" + name + "\"");
    std::filesystem::path file = ctx.content.root() / "sounds" / (name + ".json");
    // With an error code, a failed file query counts as a missing sound instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        nameAt.fail("no sound \"" + name + "\" (" + ctx.content.displayName(std::filesystem::path("sounds") / (name + ".json")) + ")");
    // Read only as a check; the result is not kept.
    ClipLibrary::readDescription(ctx.content, name);
    return {name};
}

}  // namespace platform
