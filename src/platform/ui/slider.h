#pragma once

#include "platform/scene/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

template <class T>
class TypeBuilder;

// A value between minValue and maxValue, shown by stretching fillRect and moving handleRect along
// `direction`; pressing or dragging on it sets the value from the pointer. Health bars over units
// are sliders on world-space canvases.
class Slider final : public Selectable, public PointerDownHandler, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    FillDirection direction = FillDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Raised once for every change of the value, from code or from the pointer.
    UiEvent<float> onValueChanged;

    float value() const { return current; }
    // Clamped to the range and rounded for whole numbers; raises onValueChanged if the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // 0..1 across the range.
    float normalizedValue() const;

    void awake() override;
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

    static void describe(TypeBuilder<Slider>& t);

private:
    float normalise(float v) const;
    void refreshVisuals();
    void setFromPointer(Vector2 screen);

    float current = 0;
};

}  // namespace platform
