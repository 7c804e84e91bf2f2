/*
 * Gives fixed answers whatever the input: no pointer positions, an empty gui list and a null
 * cursor.
 */
#include "platform/ui/scenario_support.h"

namespace platform::scenario_support {

std::optional<Vector2> widgetCenter(App&, GameObject&) { return std::nullopt; }

std::optional<Vector2> worldToPointer(App&, Vector3) { return std::nullopt; }

void dumpInterface(App&, Json& dump) {
    dump["gui"] = Json::array();
    dump["cursor"] = nullptr;
}

}  // namespace platform::scenario_support
