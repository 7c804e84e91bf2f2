#pragma once

#include <functional>

namespace platform {

struct ResolveContext;

// Applies one parsed field value to an object of the field's type, once every object exists.
using FieldSetter = std::function<void(void* target, const ResolveContext&)>;

}  // namespace platform
