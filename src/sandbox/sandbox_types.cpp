#include "sandbox/sandbox_types.h"

#include "platform/content/type_registry.h"

namespace sandbox {

void registerTypes(platform::TypeRegistry&) {}

}  // namespace sandbox
