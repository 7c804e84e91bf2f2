#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/content/codec.h"
#include "platform/core/value.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {

class App;

// A widget event's call of a registered operation by name, as content sets it:
//   { "object": "Manager", "component": "Manager", "operation": "startGame", "args": [] }
// Either fixed arguments, or (passValue) the event's own value as the only argument.
struct OperationBinding {
    Ref<Component> target;
    std::string operation;
    std::vector<Value> args;
    bool passValue = false;

    // Through the type registry; a target that is gone or a refused call leaves a log line.
    void invoke(App& app, const Value* eventValue) const;
};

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
