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

// { "sprite": "knight" } or null.
template <>
struct Codec<Sprite> {
    using Parsed = Sprite;
    static Parsed parse(const JsonCursor& c, ParseContext&) {
        if (c.json().is_null()) return {};
        c.onlyKeys({"sprite"});
        return {c["sprite"].text()};
    }
    static void resolve(const Parsed& p, Sprite& out, const ResolveContext&) { out = p; }
    static Json dump(const Sprite& s, DumpContext&) { return s.name.empty() ? Json() : Json(s.name); }
};

}  // namespace platform
