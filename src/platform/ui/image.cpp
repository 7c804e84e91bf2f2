/*
 * Keeps an image's fill amount within 0..1 and works out which part of a rectangle it covers.
 * Content is bound to the raw field, so awake() passes the amount through setFillAmount to bring
 * it into range.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/ui/fill_direction_codec.h"
#include "platform/ui/sprite_codec.h"

namespace platform {

// NaN is tested apart because std::clamp would not replace it with either bound.
void Image::setFillAmount(float amount) { fill = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f); }

Rect Image::filledPart(Rect r) const {
    switch (fillDirection) {
        case FillDirection::LeftToRight:
            return {r.x, r.y, r.width * fill, r.height};
        case FillDirection::RightToLeft:
            // With x 10, width 200 and fill 0.25 the part starts at 160, which keeps the right
            // edge at 210.
            return {r.xMax() - r.width * fill, r.y, r.width * fill, r.height};
        case FillDirection::BottomToTop:
            return {r.x, r.y, r.width, r.height * fill};
        case FillDirection::TopToBottom:
            return {r.x, r.yMax() - r.height * fill, r.width, r.height * fill};
    }
    return r;
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("color", &Graphic::color)
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fill)
        .field("fillDirection", &Image::fillDirection)
        .field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
