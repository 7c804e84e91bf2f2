/*
 * Finds the graphic's rectangle on each call instead of keeping a pointer to it.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

}  // namespace platform
