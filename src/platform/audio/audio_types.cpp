#include "platform/content/type_registry.h"

namespace platform {

void registerAudioTypes(TypeRegistry&) {}

}  // namespace platform
