/*
 * Loads controllers by name, parsing a file on first request and then handing out the same
 * immutable object to later callers.
 */
#include "platform/anim/animator_controller_library.h"

#include "platform/content/content.h"
#include "platform/content/json_cursor.h"

namespace platform {

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::load(std::string_view name) {
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    std::filesystem::path file = std::filesystem::path("animators") / (std::string(name) + ".json");
    if (!isPlainContentName(name))
        throw ContentError(content.displayName("animators"), "",
                           "not a controller name: \"" + std::string(name) + "\"");
    Json doc = content.readJson(file);
    auto controller = std::make_shared<const AnimatorController>(
        AnimatorController::parse(JsonCursor(doc, content.displayName(file)), std::string(name)));
    // Reached only when reading and parsing succeeded; a load that throws leaves no entry, so a
    // later call tries the file again.
    loaded.emplace(std::string(name), controller);
    return controller;
}

}  // namespace platform
