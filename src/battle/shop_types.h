#pragma once

namespace platform {
class TypeRegistry;
}

namespace battle {

// Registers the unit shop and the single-player touch-control layout.
void registerShopTypes(platform::TypeRegistry& types);

}  // namespace battle
