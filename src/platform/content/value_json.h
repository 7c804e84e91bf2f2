#pragma once

#include <optional>
#include <string>

#include "platform/content/json_cursor.h"
#include "platform/core/value.h"

namespace platform {

// Reads a JSON value as a Value of the wanted type (a number as float for a float parameter,
// [x, y, z] for a vector, Euler degrees or {x,y,z,w} for a rotation); fails through the cursor.
Value valueFromJson(const JsonCursor& c, ValueType wanted);
Json valueToJson(const Value& v);

}  // namespace platform
