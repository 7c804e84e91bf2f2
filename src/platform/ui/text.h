#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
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

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<std::string_view, TextAlignment>, 9> table{
        {{"upperLeft", TextAlignment::UpperLeft},
         {"upperCenter", TextAlignment::UpperCenter},
         {"upperRight", TextAlignment::UpperRight},
         {"middleLeft", TextAlignment::MiddleLeft},
         {"middleCenter", TextAlignment::MiddleCenter},
         {"middleRight", TextAlignment::MiddleRight},
         {"lowerLeft", TextAlignment::LowerLeft},
         {"lowerCenter", TextAlignment::LowerCenter},
         {"lowerRight", TextAlignment::LowerRight}}};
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
