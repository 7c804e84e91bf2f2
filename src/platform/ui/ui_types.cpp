/*
 * Enters the UI components, the camera and the GUI style record into a TypeRegistry, each under a
 * string name.
 */
#include "platform/content/type_registry.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/gui_style.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/outline.h"
#include "platform/ui/plot.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace platform {

// The names are literals that do not follow the C++ identifiers: renaming a class leaves its
// registered name as it was, and changing a literal changes the name by which the type is known to
// the registry. A new UI component needs its own line here to be registered with the others.
void registerUiTypes(TypeRegistry& types) {
    types.addRecord<GUIStyle>("GUIStyle");
    types.add<Camera>("Camera");
    types.add<Canvas>("Canvas");
    types.add<RectTransform>("RectTransform");
    types.add<CanvasGroup>("CanvasGroup");
    types.add<Image>("Image");
    types.add<Plot>("Plot");
    types.add<Text>("Text");
    types.add<Button>("Button");
    types.add<Outline>("Outline");
    types.add<Slider>("Slider");
    types.add<Dropdown>("Dropdown");
    types.add<InputField>("InputField");
    types.add<LayoutGroup>("LayoutGroup");
    types.add<EventTrigger>("EventTrigger");
}

}  // namespace platform
