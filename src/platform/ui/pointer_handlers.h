#pragma once

#include "platform/core/vector2.h"
#include "platform/scene/ref.h"

namespace platform {

class GameObject;

// What a pointer event tells its handler. Positions are pixels from the bottom left of the screen.
struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, else the finger id of a touch
    Vector2 position;
    // Drag: movement since the last drag event; other events: zero.
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> hit;  // the topmost widget under the pointer, if any
};

// A component (usually a Behaviour) derives from the interfaces of the events it handles. An event
// goes to the nearest object, from the widget under the pointer up through its parents, that has an
// enabled handler for that event, and to every such handler on that object. Enter and exit go to
// each object the pointer enters or leaves, the widget and its parents alike.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(const PointerEventData& e) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(const PointerEventData& e) = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& e) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& e) = 0;
};

// A press and a release over the same click handler.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& e) = 0;
};

// Each frame the pressed pointer has moved; sent to the drag handler found at the press.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEventData& e) = 0;
};

}  // namespace platform
