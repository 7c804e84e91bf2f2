#include "support/scratch_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test {

ScratchFolder::ScratchFolder() {
    // mkdtemp picks a name no other process holds, so tests may run in parallel.
    std::string pattern = (std::filesystem::temp_directory_path() / "ramparts-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder: " + pattern);
    root = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace test
