#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Object paths name an object by the names from a root down, joined by '/'. A name that holds a '/'
// or a '\' is written with a '\' before it ("Game panel/Show\/hide minimap"), so every name can be
// addressed and a path read back from a dump finds the same object.
class ObjectNames {
public:
    // The names of a path, unescaped. A '\' at the very end stands for itself.
    static std::vector<std::string> split(std::string_view path);
    // One name as it is written in a path.
    static std::string escape(std::string_view name);
};

}  // namespace platform
