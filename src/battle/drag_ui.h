#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/rect_transform.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// Which interface element a dragUI moves.
enum class DragObject { thisObject = 0, parentObject = 1, childObject = 2, rootObject = 3 };

// Lets the player drag an interface panel across the screen.
class dragUI : public platform::Behaviour, public platform::DragHandler {
public:
    DragObject dragObject = DragObject::thisObject;
    // Chosen at the first frame; empty when the chosen element does not exist.
    platform::Ref<platform::RectTransform> dragTransform;

    void start() override;
    void onDrag(const platform::PointerEventData& e) override;

    static void describe(platform::TypeBuilder<dragUI>& t);
};

}  // namespace battle
