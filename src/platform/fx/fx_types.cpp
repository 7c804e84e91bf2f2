#include "platform/content/type_registry.h"

namespace platform {

void registerParticleTypes(TypeRegistry&) {}

}  // namespace platform
