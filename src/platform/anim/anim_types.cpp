/*
 * Adds Animator to a type registry under the name "Animator".
 */
#include "platform/anim/animator.h"
#include "platform/content/type_registry.h"

namespace platform {

void registerAnimationTypes(TypeRegistry& types) { types.add<Animator>("Animator"); }

}  // namespace platform
