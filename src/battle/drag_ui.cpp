/*
 * Settles at start which rectangle a drag moves, then shifts it by the pointer's movement on each
 * drag event. Changing dragObject after start has no effect, because onDrag reads only the stored
 * reference.
 */
#include "battle/drag_ui.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

// Pairs each choice with its text name; a new enum value needs a row here and a larger array size.
template <>
struct platform::EnumNames<battle::DragObject> {
    static constexpr std::array<std::pair<std::string_view, battle::DragObject>, 4> table{
        {{"thisObject", battle::DragObject::thisObject},
         {"parentObject", battle::DragObject::parentObject},
         {"childObject", battle::DragObject::childObject},
         {"rootObject", battle::DragObject::rootObject}}};
};

using namespace platform;

namespace battle {

void dragUI::describe(TypeBuilder<dragUI>& t) {
    t.field("dragObject", &dragUI::dragObject).field("dragTransform", &dragUI::dragTransform);
}

void dragUI::start() {
    Transform* chosen = nullptr;
    switch (dragObject) {
        case DragObject::thisObject:
            chosen = &transform();
            break;
        case DragObject::parentObject:
            chosen = transform().parent();
            break;
        case DragObject::childObject:
            chosen = transform().childCount() > 0 ? transform().child(0) : nullptr;
            break;
        case DragObject::rootObject:
            chosen = &transform().root();
            break;
    }
    // Empty when nothing was chosen or the chosen object has no RectTransform; onDrag then does
    // nothing.
    dragTransform = chosen ? chosen->gameObject().getComponent<RectTransform>() : nullptr;
}

void dragUI::onDrag(const PointerEventData& e) {
    RectTransform* moved = dragTransform.get();
    if (!moved) return;
    Vector3 at = moved->position();
    // Adding the delta keeps the grab point under the pointer; z is reset to 0.
    moved->setPosition(Vector3{at.x + e.delta.x, at.y + e.delta.y, 0});
}

}  // namespace battle
