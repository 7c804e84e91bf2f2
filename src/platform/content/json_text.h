#pragma once

#include <string>
#include <string_view>

#include "platform/content/json_cursor.h"

namespace platform {

// Arrays and objects nested deeper than this are refused before they are parsed: every reader of a
// parsed document walks it recursively, and no content or setting file comes near it.
inline constexpr int maxJsonDepth = 512;

// Parses a file's text as JSON, failing with a ContentError that names `shownFile` (and the line for
// nesting past maxJsonDepth) instead of a parser exception.
Json parseJsonText(std::string_view text, const std::string& shownFile);

}  // namespace platform
