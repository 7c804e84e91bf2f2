#pragma once

namespace platform {
class TypeRegistry;
}

namespace sandbox {

// The behaviours of the Sandbox scene, a small scene that shows the engine running.
void registerTypes(platform::TypeRegistry& types);

}  // namespace sandbox
