#pragma once

#include <string>

namespace platform {

// A sound by name, synthesised from content/sounds/NAME.json; an empty name is no clip.
struct AudioClip {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace platform
