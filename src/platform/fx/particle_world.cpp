#include "platform/fx/particle_world.h"

#include "platform/fx/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace platform {

void ParticleWorld::update() {
    float dt = clock.deltaTime();
    for (ParticleSystem* p : scene.findObjectsOfType<ParticleSystem>()) p->simulate(dt);
}

std::vector<ParticleSystem*> ParticleWorld::activeSystems() const {
    return scene.findObjectsOfType<ParticleSystem>();
}

}  // namespace platform
