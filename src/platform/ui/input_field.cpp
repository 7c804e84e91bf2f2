/*
 * Turns a frame's key presses into edits of one line of text and keeps the shown Text in step with
 * it. UserInterface holds the single focused field, so focus is asked for there and not stored
 * here. Typing goes through setText, which applies the limit and raises onValueChanged; ending the
 * edit raises onEndEdit with the final value.
 */
#include "platform/ui/input_field.h"

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/input/input.h"
#include "platform/ui/ui_event_codec.h"
#include "platform/ui/user_interface.h"

namespace platform {

std::string InputField::limited(std::string text) const {
    // Zero or less leaves the text whole; with a limit of 5, "abcdefg" becomes "abcde".
    if (characterLimit > 0 && text.size() > std::size_t(characterLimit))
        text.resize(std::size_t(characterLimit));
    return text;
}

void InputField::setText(std::string text) {
    text = limited(std::move(text));
    // Compared after cutting, so typing more letters into a full field raises no event.
    if (text == value) return;
    setTextWithoutNotify(std::move(text));
    onValueChanged.invoke(services(), value);
}

void InputField::setTextWithoutNotify(std::string text) {
    value = limited(std::move(text));
    if (Text* shown = textComponent.get()) shown->text = value;
}

bool InputField::isFocused() const { return services().service<UserInterface>().focusedInputField() == this; }

void InputField::activate() {
    if (isInteractable()) services().service<UserInterface>().setFocusedInputField(this);
}

void InputField::deactivate() {
    if (!isFocused()) return;
    // Focus is dropped before the event is raised, so a handler that deactivates or disables this
    // field does not raise onEndEdit a second time.
    services().service<UserInterface>().setFocusedInputField(nullptr);
    onEndEdit.invoke(services(), value);
}

void InputField::typeFrom(const Input& input) {
    if (!isFocused()) return;
    // The keys are gathered in a copy that is set once, so several keys in one frame raise
    // onValueChanged at most once.
    std::string typed = value;
    bool shift = input.getKey(KeyCode::LeftShift) || input.getKey(KeyCode::RightShift);
    // Relies on A to Z being consecutive in KeyCode: B is one past A, so it gives 'b', or 'B' with
    // shift.
    for (int k = int(KeyCode::A); k <= int(KeyCode::Z); ++k)
        if (input.getKeyDown(KeyCode(k))) typed += char((shift ? 'A' : 'a') + (k - int(KeyCode::A)));
    for (int k = int(KeyCode::Alpha0); k <= int(KeyCode::Alpha9); ++k)
        if (input.getKeyDown(KeyCode(k))) typed += char('0' + (k - int(KeyCode::Alpha0)));
    if (input.getKeyDown(KeyCode::Space)) typed += ' ';
    if (input.getKeyDown(KeyCode::Backspace) && !typed.empty()) typed.pop_back();
    setText(typed);
    // Comes after setText, so that onEndEdit carries the characters typed in this same frame.
    if (input.getKeyDown(KeyCode::Return)) deactivate();
}

void InputField::onPointerClick(const PointerEventData&) { activate(); }

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("text", &InputField::value)
        .field("characterLimit", &InputField::characterLimit)
        .field("textComponent", &InputField::textComponent)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace platform
