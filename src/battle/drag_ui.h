#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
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

}  // namespace battle

template <>
struct platform::EnumNames<battle::DragObject> {
    static constexpr std::array<std::pair<std::string_view, battle::DragObject>, 4> table{
        {{"thisObject", battle::DragObject::thisObject},
         {"parentObject", battle::DragObject::parentObject},
         {"childObject", battle::DragObject::childObject},
         {"rootObject", battle::DragObject::rootObject}}};
};

namespace battle {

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
