/*
 * Reads and writes a two-component vector as a JSON array; parsing already yields the finished
 * vector, so resolving only copies it and needs nothing from its context.
 */
#pragma once

#include "platform/content/codec.h"
#include "platform/core/vector2.h"

namespace platform {

// [x, y]
template <>
struct Codec<Vector2> {
    using Parsed = Vector2;
    static Parsed parse(const JsonCursor& c, ParseContext&) {
        if (c.array().size() != 2) c.fail("expected [x, y]");
        return {c[0].number(), c[1].number()};
    }
    static void resolve(const Parsed& p, Vector2& out, const ResolveContext&) { out = p; }
    static Json dump(Vector2 v, DumpContext& dc) {
        return Json::array({Codec<float>::dump(v.x, dc), Codec<float>::dump(v.y, dc)});
    }
};

}  // namespace platform
