#pragma once

#include <string>

#include "platform/content/codec.h"

namespace platform {

// A sound by name, synthesised from content/sounds/NAME.json; an empty name is no clip.
struct AudioClip {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// { "clip": "arrow" } or null.
template <>
struct Codec<AudioClip> {
    using Parsed = AudioClip;
    static Parsed parse(const JsonCursor& c, ParseContext&) {
        if (c.json().is_null()) return {};
        c.onlyKeys({"clip"});
        return {c["clip"].text()};
    }
    static void resolve(const Parsed& p, AudioClip& out, const ResolveContext&) { out = p; }
    static Json dump(const AudioClip& a, DumpContext&) { return a.name.empty() ? Json() : Json(a.name); }
};

}  // namespace platform
