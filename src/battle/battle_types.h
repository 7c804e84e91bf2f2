#pragma once

namespace platform {
class TypeRegistry;
}

namespace battle {

// Registers the single-player battle's classes, records and shared values.
void registerTypes(platform::TypeRegistry& types);

}  // namespace battle
