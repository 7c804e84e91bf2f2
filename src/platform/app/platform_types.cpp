/*
 * Fills one registry by calling the register function of each service folder in a fixed order,
 * core first and net last.
 */
#include "platform/app/platform_types.h"

namespace platform {

void registerPlatformTypes(TypeRegistry& types) {
    registerCoreTypes(types);
    registerRenderTypes(types);
    registerPhysicsTypes(types);
    registerNavigationTypes(types);
    registerAnimationTypes(types);
    registerAudioTypes(types);
    registerParticleTypes(types);
    registerUiTypes(types);
    registerNetTypes(types);
}

}  // namespace platform
