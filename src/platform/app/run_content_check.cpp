/*
 * Loads or parses each animator controller, sound description and the sprite library, in that
 * order, mainly for the exception a bad file raises. The first fault leaves the function at once,
 * so later files stay unread.
 */
#include "platform/app/run_content_check.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/app/app.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/content/content.h"
#include "platform/content/json_cursor.h"
#include "platform/ui/sprite_library.h"

namespace platform {

namespace {

// The names of the JSON files of one content folder, in name order so the first fault is the same
// on every machine.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception, so content without animators or sounds passes.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void checkRunContent(App& app) {
    Content& content = app.content();
    for (const std::string& name : namesIn(content.root() / "animators"))
        app.animation().controllers().load(name);
    // The result is dropped; the call is made for its checks.
    for (const std::string& name : namesIn(content.root() / "sounds"))
        ClipLibrary::readDescription(content, name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(content.root() / "sprites.json", ec))
        SpriteLibrary::parse(content.readJson("sprites.json"), content.displayName("sprites.json"));
}

}  // namespace platform
