#pragma once

namespace platform {
class TypeRegistry;
}

namespace settings {

// Registers the settings menu's classes.
void registerTypes(platform::TypeRegistry& types);

}  // namespace settings
