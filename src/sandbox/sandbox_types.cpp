/*
 * Registers the sandbox behaviours under the names by which a TypeRegistry knows them.
 */
#include "sandbox/sandbox_types.h"

#include "platform/content/type_registry.h"
#include "sandbox/dropper.h"
#include "sandbox/spinner.h"
#include "sandbox/ticker.h"

namespace sandbox {

void registerTypes(platform::TypeRegistry& types) {
    types.add<Spinner>("Spinner");
    types.add<Ticker>("Ticker");
    types.add<Dropper>("Dropper");
}

}  // namespace sandbox
