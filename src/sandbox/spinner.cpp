/*
 * Scales the turn by the frame time, so the speed is independent of frame rate: 90 degrees per
 * second over 0.02 seconds gives 1.8 degrees.
 */
#include "sandbox/spinner.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/transform.h"

namespace sandbox {

void Spinner::update() { transform().rotate({0, degreesPerSecond * app().time().deltaTime(), 0}); }

void Spinner::describe(platform::TypeBuilder<Spinner>& t) {
    t.field("degreesPerSecond", &Spinner::degreesPerSecond);
}

}  // namespace sandbox
