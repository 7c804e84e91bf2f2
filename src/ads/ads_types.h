#pragma once

namespace platform {
class TypeRegistry;
}

namespace ads {

// Registers the ad placements' classes.
void registerTypes(platform::TypeRegistry& types);

}  // namespace ads
