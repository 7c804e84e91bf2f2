#pragma once

namespace platform {

class TypeRegistry;

// Each service folder registers its own components; registerPlatformTypes calls them all.
void registerCoreTypes(TypeRegistry& types);
void registerPhysicsTypes(TypeRegistry& types);
void registerNavigationTypes(TypeRegistry& types);
void registerAnimationTypes(TypeRegistry& types);
void registerAudioTypes(TypeRegistry& types);
void registerParticleTypes(TypeRegistry& types);
void registerUiTypes(TypeRegistry& types);
void registerRenderTypes(TypeRegistry& types);
void registerNetTypes(TypeRegistry& types);
void registerPlatformTypes(TypeRegistry& types);

}  // namespace platform
