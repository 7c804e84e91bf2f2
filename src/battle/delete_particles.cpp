/*
 * Schedules the removal of its own object at start, so whoever spawns an effect need not track it.
 */
#include "battle/delete_particles.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace battle {

void DeleteParticles::start() { scene().destroy(gameObject(), lifetime); }

void DeleteParticles::describe(platform::TypeBuilder<DeleteParticles>& t) {
    t.field("lifetime", &DeleteParticles::lifetime);
}

}  // namespace battle
