#pragma once

#include <optional>

#include "platform/content/json_fwd.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

namespace platform {

class App;
class GameObject;

// What the headless runner needs of the interface and the cameras for scenario events and dumps.
namespace scenario_support {

// Centre of a widget on screen, in pixels from the bottom left; nullopt if it is not a widget.
std::optional<Vector2> widgetCenter(App& app, GameObject& widget);
// Where the main camera sees a world point, in pixels from the bottom left; nullopt without a camera
// or behind it.
std::optional<Vector2> worldToPointer(App& app, Vector3 world);
// Adds "gui" (the boxes of the last GUI pass) and "cursor" to the dump.
void dumpInterface(App& app, Json& dump);

}  // namespace scenario_support
}  // namespace platform
