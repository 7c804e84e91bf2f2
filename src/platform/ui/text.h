#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label; "\n" breaks lines. The font size is in canvas units.
class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    Text() { color = Color(0.2f, 0.2f, 0.2f, 1); }

    static void describe(TypeBuilder<Text>& t);
};

}  // namespace platform
