#include "platform/content/type_registry.h"
#include "platform/ui/gui_style.h"

namespace platform {

void registerUiTypes(TypeRegistry& types) { types.addRecord<GUIStyle>("GUIStyle"); }

}  // namespace platform
