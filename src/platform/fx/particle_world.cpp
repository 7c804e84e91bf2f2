#include "platform/fx/particle_world.h"

#include <cstddef>
#include <span>

#include "platform/core/prefetch.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace platform {

void ParticleWorld::update() {
    float dt = clock.deltaTime();
    std::vector<ParticleSystem*> systems = scene.findObjectsOfType<ParticleSystem>();
    // A battle has a system on every unit, each with a few particles, all over the heap: waiting
    // for each one's memory cost more than moving its particles. Ask for a system's memory some
    // systems ahead, and for its particles once it has come.
    constexpr std::size_t systemsAhead = 16, particlesAhead = 8;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        if (i + systemsAhead < systems.size())
            prefetchBytes(systems[i + systemsAhead], sizeof(ParticleSystem));
        if (i + particlesAhead < systems.size()) {
            std::span<const Particle> ahead = systems[i + particlesAhead]->particles();
            prefetchBytes(ahead.data(), ahead.size_bytes());
        }
        systems[i]->simulate(dt);
    }
}

std::vector<ParticleSystem*> ParticleWorld::activeSystems() const {
    return scene.findObjectsOfType<ParticleSystem>();
}

}  // namespace platform
