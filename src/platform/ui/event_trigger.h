#pragma once

#include "platform/scene/behaviour.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/ui_event.h"

namespace platform {

template <class T>
class TypeBuilder;

// Pointer events of a widget bound to operations in content, e.g. the camera buttons' press and
// release with their direction as a text argument. As a handler of every event it stops them from
// going on to the parents.
class EventTrigger final : public Behaviour,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public DragHandler {
public:
    UiEvent<> pointerEnter;
    UiEvent<> pointerExit;
    UiEvent<> pointerDown;
    UiEvent<> pointerUp;
    UiEvent<> pointerClick;
    UiEvent<> drag;

    void onPointerEnter(const PointerEventData&) override { pointerEnter.invoke(services()); }
    void onPointerExit(const PointerEventData&) override { pointerExit.invoke(services()); }
    void onPointerDown(const PointerEventData&) override { pointerDown.invoke(services()); }
    void onPointerUp(const PointerEventData&) override { pointerUp.invoke(services()); }
    void onPointerClick(const PointerEventData&) override { pointerClick.invoke(services()); }
    void onDrag(const PointerEventData&) override { drag.invoke(services()); }

    static void describe(TypeBuilder<EventTrigger>& t);
};

}  // namespace platform
