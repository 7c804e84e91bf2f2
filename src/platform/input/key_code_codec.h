#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/input/key_code.h"

namespace platform {

// Key fields in content are written by their keyName.
template <>
struct EnumNames<KeyCode> {
    static const std::array<std::pair<std::string_view, KeyCode>, std::size_t(KeyCode::Count)> table;
};

}  // namespace platform
