/*
 * Watches the strength that attacking units take straight from lives, and swaps the part for its
 * broken model once it is used up.
 */
#include "battle/castle.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void Castle::update() {
    if (lives > 0) return;
    lives = 0;
    if (fracture) {
        // The gate's broken model is built in world axes already.
        const std::string& name = gameObject().name();
        // Other parts pass on their yaw alone, so a part leaning 10 degrees and turned 90 gets an
        // upright model turned 90.
        Quaternion rotation = name == "Castle gate" || name == "1"
                                  ? Quaternion::identity()
                                  : Quaternion::euler(0, transform().eulerAngles().y, 0);
        scene().instantiate(fracture, transform().position(), rotation);
    }
    // Without a fracture the part simply disappears.
    scene().destroy(gameObject());
}

void Castle::describe(TypeBuilder<Castle>& t) {
    t.field("lives", &Castle::lives).field("size", &Castle::size).field("fracture", &Castle::fracture);
}

}  // namespace battle
