/*
 * Turns an object a little each frame: with a speed of 90, a 0.02-second frame turns it by -1.8
 * degrees.
 */
#include "duel/simple_rotation.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/transform.h"

namespace duel {

using namespace platform;

void SimpleRotation::update() { transform().rotate({0, -speed * app().time().deltaTime(), 0}, Space::Self); }

void SimpleRotation::describe(TypeBuilder<SimpleRotation>& t) { t.field("speed", &SimpleRotation::speed); }

}  // namespace duel
