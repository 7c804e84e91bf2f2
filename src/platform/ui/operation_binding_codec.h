#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/content/codec.h"
#include "platform/core/value.h"
#include "platform/ui/operation_binding.h"

namespace platform {

// One binding as the file gave it, checked against the operation's parameters.
struct ParsedBinding {
    ObjectPath where;
    const TypeInfo* type = nullptr;
    std::string operation;
    std::vector<Value> args;
    bool passValue = false;
};

// `eventValue` is the type of the value the event carries, if any: a binding without "args" to an
// operation of one such parameter receives it.
ParsedBinding parseBinding(const JsonCursor& c, ParseContext& ctx, std::optional<ValueType> eventValue);
OperationBinding resolveBinding(const ParsedBinding& p, const ResolveContext& ctx);
Json dumpBinding(const OperationBinding& b);

}  // namespace platform
