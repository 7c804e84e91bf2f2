#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/rect.h"
#include "platform/scene/ref.h"
#include "platform/ui/cursor.h"
#include "platform/ui/gui.h"

namespace platform {

class Content;
class Dropdown;
class GameObject;
class Graphic;
class Input;
class InputField;
class Log;
class PointerDispatcher;
class Scene;
class SpriteLibrary;

// One graphic to draw, in draw order.
struct UiDrawItem {
    const Graphic* graphic = nullptr;
    Rect screenRect;  // pixels from the bottom left
    float alpha = 1;  // of the canvas groups above it, 0..1
    bool takesPointer = false;
};

// The widgets, pointer events, GUI pass and cursor of one App. Widgets are drawn canvas by canvas in
// increasing sorting order (then creation order), each canvas depth first in child order, so a later
// sibling lies on top; the topmost widget under a pointer that takes it receives its events.
// Widget geometry is computed on demand, which is cheap for interfaces of a few hundred widgets.
class UserInterface {
public:
    UserInterface(Scene& scene, Input& input, Content& content, Log& log);
    ~UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // Frame step 4: hit tests and pointer events for the mouse and every touch, then typing.
    void processEvents();
    // Frame step 12, around the onGUI calls.
    void beginGUI();
    void endGUI();

    // See EventSystem.
    bool isPointerOverUI() const;
    bool isPointerOverUI(int fingerId) const;
    // The widget object that takes a pointer at this screen point, or null: the topmost graphic with
    // raycastTarget on an active, enabled screen-space canvas, not under a canvas group that lets the
    // pointer through.
    GameObject* hitTest(Vector2 screen) const;
    // Every enabled graphic on an active, enabled canvas, back to front.
    std::vector<UiDrawItem> drawList() const;

    // GUI pass: rect in GUI coordinates (pixels, origin top left). Ignored outside the pass.
    void box(Rect rect, const GUIStyle& style, std::string text = {});
    // The boxes of the last finished GUI pass.
    const std::vector<GuiBox>& guiBoxes() const { return lastBoxes; }

    void setCursor(Sprite sprite, Vector2 hotspot) { cursorState = {std::move(sprite), hotspot}; }
    const CursorState& cursor() const { return cursorState; }

    SpriteLibrary& sprites() { return *spriteLibrary; }

    // The drop-down whose list is open (at most one), and the focused input field.
    Dropdown* openDropdown() const { return dropdownOpen.get(); }
    void setOpenDropdown(Dropdown* d);
    InputField* focusedInputField() const { return inputFocused.get(); }
    void setFocusedInputField(InputField* f);

private:
    // With pointerOnly, only the canvases that can take the pointer.
    std::vector<UiDrawItem> collect(bool pointerOnly) const;
    bool overUIAt(Vector2 screen) const;

    Scene& scene;
    Input& input;
    std::unique_ptr<SpriteLibrary> spriteLibrary;
    std::unique_ptr<PointerDispatcher> dispatcher;
    std::vector<GuiBox> currentBoxes;
    std::vector<GuiBox> lastBoxes;
    bool inGuiPass = false;
    CursorState cursorState;
    Ref<Dropdown> dropdownOpen;
    Ref<InputField> inputFocused;
};

}  // namespace platform
