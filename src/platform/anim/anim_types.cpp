#include "platform/content/type_registry.h"

namespace platform {

void registerAnimationTypes(TypeRegistry&) {}

}  // namespace platform
