/*
 * Registers NetworkView under the type name "NetworkView" in the given registry.
 */
#include "platform/content/type_registry.h"
#include "platform/net/network_view.h"

namespace platform {

void registerNetTypes(TypeRegistry& types) { types.add<net::NetworkView>("NetworkView"); }

}  // namespace platform
