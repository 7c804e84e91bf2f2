#include "platform/ui/operation_binding.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"

namespace platform {

void OperationBinding::invoke(App& app, const Value* eventValue) const {
    Component* c = target.get();
    if (!c) {
        app.log().write(concat("Widget event: the target of ", operation, " is gone"));
        return;
    }
    if (passValue && eventValue) {
        app.types().call(*c, operation, std::span<const Value>(eventValue, 1), app.log());
    } else {
        app.types().call(*c, operation, args, app.log());
    }
}

}  // namespace platform
