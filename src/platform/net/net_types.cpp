#include "platform/content/type_registry.h"

namespace platform {

void registerNetTypes(TypeRegistry&) {}

}  // namespace platform
