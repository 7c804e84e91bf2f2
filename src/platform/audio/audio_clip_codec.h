#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/content/codec.h"

namespace platform {

// Reads { "clip": "arrow" }. The name must be a plain file name, and content/sounds/arrow.json, when
// present, must describe a sound, so a bad sound fails the load that names it.
AudioClip parseAudioClip(const JsonCursor& c, ParseContext& ctx);

// { "clip": "arrow" } or null.
template <>
struct Codec<AudioClip> {
    using Parsed = AudioClip;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) { return parseAudioClip(c, ctx); }
    static void resolve(const Parsed& p, AudioClip& out, const ResolveContext&) { out = p; }
    static Json dump(const AudioClip& a, DumpContext&) { return a.name.empty() ? Json() : Json(a.name); }
};

}  // namespace platform
