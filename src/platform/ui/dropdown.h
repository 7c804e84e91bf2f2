#pragma once

#include <string>
#include <vector>

#include "platform/core/rect.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace platform {

template <class T>
class TypeBuilder;

// A choice among text options; `value` is the chosen index. A click opens the list of options
// below it, a press on an option chooses it, a press anywhere else closes the list.
class Dropdown final : public Selectable, public PointerClickHandler {
public:
    std::vector<std::string> options;
    // Shows the chosen option's text.
    Ref<Text> captionText;
    // Raised once for every change of the value, from code or from the list.
    UiEvent<int> onValueChanged;

    int value() const { return current; }
    // Clamped to the options; raises onValueChanged if the value changes.
    void setValue(int value);
    void setValueWithoutNotify(int value);
    void addOptions(const std::vector<std::string>& more);
    void clearOptions();

    bool isExpanded() const;
    void show();
    void hide();
    // Option row `index` on screen while open: rows as large as the drop-down, one under another.
    Rect optionRect(int index) const;
    // The row under a screen point, or -1.
    int optionAt(Vector2 screen) const;

    void awake() override { setValueWithoutNotify(current); }
    void onDisable() override { hide(); }
    void onPointerClick(const PointerEventData& e) override;

    static void describe(TypeBuilder<Dropdown>& t);

private:
    int clamp(int v) const;
    void refreshCaption();

    int current = 0;
};

}  // namespace platform
