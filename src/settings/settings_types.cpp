#include "settings/settings_types.h"

#include "platform/content/type_registry.h"

namespace settings {

void registerTypes(platform::TypeRegistry&) {}

}  // namespace settings
