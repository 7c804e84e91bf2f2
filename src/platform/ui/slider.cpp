/*
 * Keeps a number within a range and shows it by moving the anchors of the fill and the handle.
 * Pointer presses and drags become a fraction of the track, then a value passed to setValue, the
 * one path that raises the event. Every change to the value made here goes through normalise and
 * then redraws.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/ui/fill_direction_codec.h"
#include "platform/ui/ui_event_codec.h"

namespace platform {

float Slider::normalise(float v) const {
    // NaN would pass through clamp and differ from every stored value, so it becomes minValue.
    if (std::isnan(v)) v = minValue;
    // clamp needs its bounds in order, and minValue may be the larger one.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float value) {
    float v = normalise(value);
    // Compared after rounding, so a drag within one whole step raises nothing, and a listener that
    // sets the same value again does not recurse.
    if (v == current) return;
    current = v;
    refreshVisuals();
    // Comes last, so that listeners find the new value and visuals in place.
    onValueChanged.invoke(services(), current);
}

void Slider::setValueWithoutNotify(float value) {
    current = normalise(value);
    refreshVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide zero by zero.
    if (maxValue == minValue) return 0;
    return std::clamp((current - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Content fills in the raw value, so it is normalised and shown here without an event.
void Slider::awake() { setValueWithoutNotify(current); }

void Slider::refreshVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == FillDirection::LeftToRight || direction == FillDirection::RightToLeft;
    bool reversed = direction == FillDirection::RightToLeft || direction == FillDirection::TopToBottom;
    auto axis = [horizontal](Vector2& v) -> float& { return horizontal ? v.x : v.y; };
    if (RectTransform* fill = fillRect.get()) {
        // Reversed at 0.3, the fill spans 0.7 to 1. Anchors on the other axis stay as they are.
        axis(fill->anchorMin) = reversed ? 1 - n : 0;
        axis(fill->anchorMax) = reversed ? 1 : n;
    }
    if (RectTransform* handle = handleRect.get())
        axis(handle->anchorMin) = axis(handle->anchorMax) = reversed ? 1 - n : n;
}

void Slider::setFromPointer(Vector2 screen) {
    if (!isInteractable()) return;
    // The track is the area the fill stretches across, or the slider itself.
    const RectTransform* track = nullptr;
    // The fill's parent is measured because the fill itself changes size with the value.
    if (RectTransform* fill = fillRect.get(); fill && fill->transform().parent())
        track = fill->transform().parent()->gameObject().getComponent<RectTransform>();
    if (!track) track = getComponent<RectTransform>();
    if (!track) return;
    Rect r = track->screenRect();
    float t = 0;
    // Each case measures from the end that stands for minValue; a track without extent gives 0.
    switch (direction) {
        case FillDirection::LeftToRight:
            t = r.width > 0 ? (screen.x - r.x) / r.width : 0;
            break;
        case FillDirection::RightToLeft:
            t = r.width > 0 ? (r.xMax() - screen.x) / r.width : 0;
            break;
        case FillDirection::BottomToTop:
            t = r.height > 0 ? (screen.y - r.y) / r.height : 0;
            break;
        case FillDirection::TopToBottom:
            t = r.height > 0 ? (r.yMax() - screen.y) / r.height : 0;
            break;
    }
    // With a range of 20 to 60, a quarter of the way gives 20 + 0.25 * 40 = 30. Beyond the ends
    // the value stays at the limit.
    setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::onPointerDown(const PointerEventData& e) { setFromPointer(e.position); }
void Slider::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::current)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace platform
