#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {

class ServiceDirectory;

// A widget event's call of a registered operation by name, as content sets it:
//   { "object": "Manager", "component": "Manager", "operation": "startGame", "args": [] }
// Either fixed arguments, or (passValue) the event's own value as the only argument.
struct OperationBinding {
    Ref<Component> target;
    std::string operation;
    std::vector<Value> args;
    bool passValue = false;

    // Through the type registry; a target that is gone or a refused call leaves a log line.
    void invoke(ServiceDirectory& services, const Value* eventValue) const;
};

}  // namespace platform
