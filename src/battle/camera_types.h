#pragma once

namespace platform {
class TypeRegistry;
}

namespace battle {

// Registers the camera controller, the draggable panels, the wrong-side warnings and the shared
// values the camera reads (its own and the duel touch layout's).
void registerCameraTypes(platform::TypeRegistry& types);

}  // namespace battle
