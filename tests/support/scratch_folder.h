#pragma once

#include <filesystem>

namespace test {

// A fresh folder under the system's temporary folder, unique to this process, removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return root / name; }

private:
    std::filesystem::path root;
};

}  // namespace test
