#include "platform/content/type_registry.h"

namespace platform {

void registerNavigationTypes(TypeRegistry&) {}

}  // namespace platform
