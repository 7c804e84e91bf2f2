#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/value.h"

namespace platform::net {

// One view's values in a state-stream message, in the order its observers wrote them.
struct ViewUpdate {
    std::int32_t viewId = 0;
    std::vector<Value> values;
};

}  // namespace platform::net
