/*
 * Keeps a chosen index within the options and the caption in step with it. Whether the list is
 * open is not stored here: UserInterface holds the one open dropdown, so opening another replaces
 * this one. A click toggles the list, and the pointer dispatcher hands a pressed row to setValue.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_codec.h"
#include "platform/ui/user_interface.h"

namespace platform {

// With no options the upper bound is held at 0, because std::clamp needs its low bound not above
// the high one. With 3 options, 7 becomes 2 and -1 becomes 0.
int Dropdown::clamp(int v) const { return std::clamp(v, 0, std::max(0, int(options.size()) - 1)); }

void Dropdown::setValue(int value) {
    int v = clamp(value);
    // Compared after clamping, so asking for 9 of 3 options while 2 is chosen raises nothing.
    if (v == current) return;
    current = v;
    refreshCaption();
    onValueChanged.invoke(services(), current);
}

void Dropdown::setValueWithoutNotify(int value) {
    current = clamp(value);
    refreshCaption();
}

void Dropdown::addOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    refreshCaption();
}

void Dropdown::clearOptions() {
    options.clear();
    current = 0;
    refreshCaption();
}

void Dropdown::refreshCaption() {
    // The index can lie past the end when the list is empty; the caption then becomes empty text.
    if (Text* caption = captionText.get())
        caption->text = current < int(options.size()) ? options[std::size_t(current)] : std::string();
}

bool Dropdown::isExpanded() const { return services().service<UserInterface>().openDropdown() == this; }

void Dropdown::show() {
    if (isInteractable() && !options.empty()) services().service<UserInterface>().setOpenDropdown(this);
}

void Dropdown::hide() {
    // Checked first, so that disabling one dropdown does not close another's list.
    if (isExpanded()) services().service<UserInterface>().setOpenDropdown(nullptr);
}

Rect Dropdown::optionRect(int index) const {
    const auto* rt = getComponent<RectTransform>();
    if (!rt || index < 0 || index >= int(options.size())) return {};
    Rect r = rt->screenRect();
    // y grows upward, so for a dropdown at y 100 with height 30, row 0 starts at y 70 and row 1 at
    // y 40.
    return {r.x, r.y - float(index + 1) * r.height, r.width, r.height};
}

int Dropdown::optionAt(Vector2 screen) const {
    for (int i = 0; i < int(options.size()); ++i)
        if (optionRect(i).contains(screen)) return i;
    return -1;
}

void Dropdown::onPointerClick(const PointerEventData&) {
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::current)
        .field("captionText", &Dropdown::captionText)
        .field("onValueChanged", &Dropdown::onValueChanged);
}

}  // namespace platform
