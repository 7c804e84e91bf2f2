#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The name of the JSON value without the parser, for headers that only pass documents along.
using Json = nlohmann::json;

}  // namespace platform
