/*
 * Looks a type up in the map without adding an entry, so an unused type gives null in both
 * overloads.
 */
#include "platform/core/shared_values.h"

namespace platform {

const void* SharedValues::findShared(std::type_index type) const {
    auto it = values.find(type);
    return it == values.end() ? nullptr : it->second.get();
}

void* SharedValues::findShared(std::type_index type) {
    auto it = values.find(type);
    return it == values.end() ? nullptr : it->second.get();
}

}  // namespace platform
