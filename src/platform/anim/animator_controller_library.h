#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/animator_controller.h"

namespace platform {

class Content;

// Controllers read from content/animators/NAME.json on first use and kept for the App's life.
class AnimatorControllerLibrary {
public:
    explicit AnimatorControllerLibrary(Content& content) : content(content) {}

    // Throws ContentError for a missing or bad file, or a name that is not a plain file name.
    std::shared_ptr<const AnimatorController> load(std::string_view name);

private:
    Content& content;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded;
};

}  // namespace platform
