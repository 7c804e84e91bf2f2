#pragma once

namespace platform {
class TypeRegistry;
}

namespace battle {

// Registers the archer behaviour and the arrow it fires.
void registerArcheryTypes(platform::TypeRegistry& types);

}  // namespace battle
