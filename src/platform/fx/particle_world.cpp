#include "platform/fx/particle_world.h"

#include "platform/app/app.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/scene.h"

namespace platform {

void ParticleWorld::update() {
    float dt = app.time().deltaTime();
    for (ParticleSystem* p : app.scene().findObjectsOfType<ParticleSystem>()) p->simulate(dt);
}

std::vector<ParticleSystem*> ParticleWorld::activeSystems() const {
    return app.scene().findObjectsOfType<ParticleSystem>();
}

}  // namespace platform
