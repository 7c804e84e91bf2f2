/*
 * Pairs each fill direction with its name in content by specialising EnumNames.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/ui/image.h"

namespace platform {

template <>
struct EnumNames<FillDirection> {
    // The array's size is fixed at 4, so a new direction needs a larger size as well as its own
    // row.
    static constexpr std::array<std::pair<std::string_view, FillDirection>, 4> table{
        {{"leftToRight", FillDirection::LeftToRight},
         {"rightToLeft", FillDirection::RightToLeft},
         {"bottomToTop", FillDirection::BottomToTop},
         {"topToBottom", FillDirection::TopToBottom}}};
};

}  // namespace platform
