#pragma once

#include <cstdint>
#include <string>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"

namespace platform::net {

// Another player's network instantiation as the master client sees it, before its copy is built.
struct InstantiationRequest {
    std::int32_t actor = 0;
    std::int32_t viewId = 0;
    std::string templateName;
    Vector3 position;
    Quaternion rotation;
};

}  // namespace platform::net
