#pragma once

namespace platform {
class TypeRegistry;
}

namespace duel {

// Registers the online duel's classes, records and shared values. The castle's troops are the
// battle's, so the battle's classes are registered first.
void registerTypes(platform::TypeRegistry& types);

}  // namespace duel
