#include "platform/content/type_registry.h"

namespace platform {

void registerPhysicsTypes(TypeRegistry&) {}

}  // namespace platform
