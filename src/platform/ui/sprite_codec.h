#pragma once

#include <string>

#include "platform/content/codec.h"
#include "platform/ui/sprite.h"

namespace platform {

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
