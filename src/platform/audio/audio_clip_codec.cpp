#include "platform/audio/audio_clip_codec.h"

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
    // A sound named in content is read with it, so that a missing or bad one stops the load.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ctx.content.root() / "sounds" / (name + ".json"), ec))
        nameAt.fail("no sound \"" + name + "\" (content/sounds/" + name + ".json)");
    ClipLibrary::readDescription(ctx.content, name);
    return {name};
}

}  // namespace platform
