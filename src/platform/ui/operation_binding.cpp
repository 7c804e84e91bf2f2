/*
 * Carries out a widget event's call by handing the operation's name and arguments to the type
 * registry. The target is looked up at each call, as its component may be gone since the binding
 * was made.
 */
#include "platform/ui/operation_binding.h"

#include "platform/content/type_registry.h"
#include "platform/content/value_json.h"
#include "platform/core/log.h"
#include "platform/core/service_directory.h"
#include "platform/core/text_format.h"

namespace platform {

void OperationBinding::invoke(ServiceDirectory& services, const Value* eventValue) const {
    Log& log = services.service<Log>();
    const TypeRegistry& types = services.service<TypeRegistry>();
    Component* c = target.get();
    if (!c) {
        log.write(concat("Widget event: the target of ", operation, " is gone"));
        return;
    }
    // An event that carries no value falls back to the fixed arguments, even with passValue set.
    if (passValue && eventValue) {
        types.call(*c, operation, std::span<const Value>(eventValue, 1), log);
    } else {
        types.call(*c, operation, args, log);
    }
}

}  // namespace platform
