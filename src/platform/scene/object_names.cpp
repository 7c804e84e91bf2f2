/*
 * Converts between single names and paths; split undoes what escape adds, so both must agree on
 * the backslash.
 */
#include "platform/scene/object_names.h"

namespace platform {

std::vector<std::string> ObjectNames::split(std::string_view path) {
    // Starts with one empty name, so `a//b` gives `a`, an empty name and `b`.
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '\\' && i + 1 < path.size()) {
            names.back() += path[++i];
        } else if (c == '/') {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    return names;
}

std::string ObjectNames::escape(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '/' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace platform
