/*
 * Adds the particle system component to the type registry by name.
 */
#include "platform/content/type_registry.h"
#include "platform/fx/particle_system.h"

namespace platform {

void registerParticleTypes(TypeRegistry& types) { types.add<ParticleSystem>("ParticleSystem"); }

}  // namespace platform
