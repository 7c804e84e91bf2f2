#pragma once

#include <string>

#include "platform/scene/ref.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Input;
template <class T>
class TypeBuilder;

// A line of text the player types. A click focuses it; while focused, letters (shift for capitals),
// digits and space are added, backspace removes the last character, and return or a press elsewhere
// ends the editing.
class InputField final : public Selectable, public PointerClickHandler {
public:
    // 0: no limit.
    int characterLimit = 0;
    // Shows the text.
    Ref<Text> textComponent;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return value; }
    // Cut to characterLimit; raises onValueChanged if the text changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    bool isFocused() const;
    void activate();
    // Ends the editing (raising onEndEdit) if focused.
    void deactivate();
    // Applies this frame's keys while focused; the interface calls it after the pointer events.
    void typeFrom(const Input& input);

    void awake() override { setTextWithoutNotify(value); }
    void onDisable() override { deactivate(); }
    void onPointerClick(const PointerEventData& e) override;

    static void describe(TypeBuilder<InputField>& t);

private:
    std::string limited(std::string text) const;

    std::string value;
};

}  // namespace platform
