#pragma once

#include <string>

#include "platform/content/codec.h"

namespace platform {

// A picture by name, drawn from content/sprites.json; an empty name is no picture.
struct Sprite {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

// Fails through `where` unless content/sprites.json is sound and holds a sprite of that name.
void checkSpriteName(const std::string& name, const JsonCursor& where, const ParseContext& ctx);

// { "sprite": "knight" } or null; the name must be one of content/sprites.json.
template <>
struct Codec<Sprite> {
    using Parsed = Sprite;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) {
        if (c.json().is_null()) return {};
        c.onlyKeys({"sprite"});
        Sprite s{c["sprite"].text()};
        if (s) checkSpriteName(s.name, c["sprite"], ctx);
        return s;
    }
    static void resolve(const Parsed& p, Sprite& out, const ResolveContext&) { out = p; }
    static Json dump(const Sprite& s, DumpContext&) { return s.name.empty() ? Json() : Json(s.name); }
};

}  // namespace platform
