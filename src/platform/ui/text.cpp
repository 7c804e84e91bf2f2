/*
 * Ties the text label to content: the names its alignment may take, and the fields that are read
 * by name.
 */
#include "platform/ui/text.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/type_registry.h"

namespace platform {

// Stands ahead of describe because a specialisation must be declared before any use that would
// instantiate it. A new alignment needs a row and a higher count.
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

// color and raycastTarget are inherited from Graphic, hence the base-class member pointers.
void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Graphic::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
