/*
 * Steps 0.6 along both x and z for each unrotated copy, from 0 to 29.4; without a template it
 * places nothing.
 */
#include "battle/spawn.h"

#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void spawn::start() {
    if (!spawnObject) return;
    for (int i = 0; i < 50; ++i) {
        float along = 0.6f * float(i);
        scene().instantiate(spawnObject, Vector3{along, 0, along}, Quaternion::identity());
    }
}

void spawn::describe(TypeBuilder<spawn>& t) { t.field("spawnObject", &spawn::spawnObject); }

}  // namespace battle
