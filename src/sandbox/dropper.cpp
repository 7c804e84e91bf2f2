/*
 * Places copies of a template one at a time from a routine that start launches.
 */
#include "sandbox/dropper.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sandbox {

using namespace platform;

void Dropper::start() { startRoutine(Drop()); }

Routine Dropper::Drop() {
    // Progress is kept in the field, so a routine started again goes on with the row instead of
    // beginning anew.
    while (dropped < count) {
        co_await WaitForSeconds{wait};
        // Tested after each wait, since the template reference may have become empty meanwhile.
        if (!crate) co_return;
        // With spacing 1.5 the third copy, dropped = 2, lies 3 units to the right.
        Vector3 at = transform().position() + transform().right() * (spacing * float(dropped));
        GameObject& copy = scene().instantiate(crate, at, transform().rotation(), &transform());
        copy.setName("Crate " + std::to_string(dropped));
        ++dropped;
    }
}

void Dropper::describe(TypeBuilder<Dropper>& t) {
    t.field("crate", &Dropper::crate)
        .field("count", &Dropper::count)
        .field("wait", &Dropper::wait)
        .field("spacing", &Dropper::spacing)
        .field("dropped", &Dropper::dropped)
        .operation("Drop", &Dropper::Drop);
}

}  // namespace sandbox
