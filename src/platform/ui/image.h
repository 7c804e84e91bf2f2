#pragma once

#include "platform/core/rect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A sprite (or a plain rectangle without one) tinted by its colour, drawn up to fillAmount of its
// rectangle from the side that fillDirection names.
class Image final : public Graphic {
public:
    Sprite sprite;
    FillDirection fillDirection = FillDirection::LeftToRight;

    float fillAmount() const { return fill; }
    // Clamped to 0..1; anything that is not a number reads as 0.
    void setFillAmount(float amount);
    // The part of `r` that is drawn at the current fill amount.
    Rect filledPart(Rect r) const;

    void awake() override { setFillAmount(fill); }

    static void describe(TypeBuilder<Image>& t);

private:
    float fill = 1;
};

}  // namespace platform
