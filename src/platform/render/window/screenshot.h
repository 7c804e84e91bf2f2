#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Writes the window's back buffer (the frame just drawn, before it is shown) as a PNG file.
class Screenshot {
public:
    // Returns an empty text on success, else what went wrong.
    static std::string write(const std::filesystem::path& file, int width, int height);
};

}  // namespace platform
