/*
 * Adds nothing to the registry: the core registration step has an empty body.
 */
#include "platform/content/type_registry.h"

namespace platform {

void registerCoreTypes(TypeRegistry&) {}

}  // namespace platform
