#pragma once

#include <string>

namespace platform {

// A picture by name, drawn from content/sprites.json; an empty name is no picture.
struct Sprite {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

}  // namespace platform
