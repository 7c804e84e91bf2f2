/*
 * Reads and writes the list of operations that a UI event calls, in two stages. parse turns each
 * JSON entry into a ParsedBinding, and resolve later turns those into the event's bindings with
 * the help of a ResolveContext. dump goes the other way, from the bindings back to a JSON array.
 */
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/codec.h"
#include "platform/ui/operation_binding_codec.h"
#include "platform/ui/ui_event.h"

namespace platform {

// A list of bindings: [ { "object": ..., "component": ..., "operation": ..., "args": [...] } ].
template <class... A>
struct Codec<UiEvent<A...>> {
    using Parsed = std::vector<ParsedBinding>;
    // Only an event with exactly one argument has a value type to pass to parseBinding; with none
    // or several it gets nullopt. The comma fold runs over a pack of one, so it yields that single
    // value.
    static std::optional<ValueType> eventValue() {
        if constexpr (sizeof...(A) == 1) {
            return (ValueTypeOf<std::remove_cvref_t<A>>::value, ...);
        } else {
            return std::nullopt;
        }
    }
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) {
        Parsed out;
        for (std::size_t i = 0; i < c.array().size(); ++i)
            out.push_back(parseBinding(c[i], ctx, eventValue()));
        return out;
    }
    // The new list is built in full first and then handed over with one setBindings call.
    static void resolve(const Parsed& p, UiEvent<A...>& out, const ResolveContext& ctx) {
        std::vector<OperationBinding> bound;
        for (const auto& b : p) bound.push_back(resolveBinding(b, ctx));
        out.setBindings(std::move(bound));
    }
    static Json dump(const UiEvent<A...>& e, DumpContext&) {
        Json a = Json::array();
        for (const auto& b : e.bindings()) a.push_back(dumpBinding(b));
        return a;
    }
};

}  // namespace platform
