/*
 * Puts the settings menu's component and its shared state into the type registry, both under one
 * name.
 */
#include "settings/settings_types.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "settings/settings.h"

namespace settings {

void registerTypes(platform::TypeRegistry& types) {
    types.add<Settings>("Settings");
    types.addShared<Settings::Shared>("Settings");
}

}  // namespace settings
