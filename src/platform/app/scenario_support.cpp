/*
 * Answers where a widget or a world point lies on screen, so scenario events can aim the pointer,
 * and adds the interface's state to a dump. The two position functions return nullopt when there
 * is nothing to aim at, and the scenario turns that into a logged failure.
 */
#include "platform/app/scenario_support.h"

#include "platform/app/app.h"
#include "platform/content/codec.h"
#include "platform/content/vector2_codec.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/user_interface.h"

namespace platform::scenario_support {

std::optional<Vector2> widgetCenter(App&, GameObject& widget) {
    const auto* rt = widget.getComponent<RectTransform>();
    if (!rt || !rt->canvas()) return std::nullopt;
    Rect r = rt->screenRect();
    if (r.width <= 0 && r.height <= 0) return std::nullopt;
    return r.center();
}

std::optional<Vector2> worldToPointer(App& app, Vector3 world) {
    const Camera* camera = Camera::main(app.scene());
    if (!camera) return std::nullopt;
    Vector3 p = camera->worldToScreenPoint(world);
    // p.z is the depth in front of the camera. At 0 or less the point is not ahead of it, and x
    // and y would give a misleading place on screen.
    if (p.z <= 0) return std::nullopt;
    return Vector2{p.x, p.y};
}

void dumpInterface(App& app, Json& dump) {
    DumpContext dc{&app.types()};
    Json boxes = Json::array();
    for (const GuiBox& b : app.ui().guiBoxes()) {
        Json j = Json::object();
        j["rect"] =
            Json::array({Codec<float>::dump(b.rect.x, dc), Codec<float>::dump(b.rect.y, dc),
                         Codec<float>::dump(b.rect.width, dc), Codec<float>::dump(b.rect.height, dc)});
        if (!b.text.empty()) j["text"] = b.text;
        boxes.push_back(std::move(j));
    }
    dump["gui"] = std::move(boxes);
    const CursorState& cursor = app.ui().cursor();
    if (cursor.sprite) {
        dump["cursor"] =
            Json{{"sprite", cursor.sprite.name}, {"hotspot", Codec<Vector2>::dump(cursor.hotspot, dc)}};
    } else {
        // Written as null rather than left out, so a dump has the "cursor" key either way.
        dump["cursor"] = nullptr;
    }
}

}  // namespace platform::scenario_support
