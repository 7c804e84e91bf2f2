/*
 * Empties a plot's marks before a redraw and names its settings for content; the marks themselves
 * are not registered.
 */
#include "platform/ui/plot.h"

#include "platform/content/type_registry.h"

namespace platform {

void Plot::clear() {
    areas.clear();
    dots.clear();
    loops.clear();
}

void Plot::describe(TypeBuilder<Plot>& t) {
    t.field("color", &Graphic::color)
        .field("dotSize", &Plot::dotSize)
        .field("lineWidth", &Plot::lineWidth)
        .field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
