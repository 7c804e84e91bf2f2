// libFuzzer target for the content loader: a scene and the templates it uses, as one document set,
// read, checked, built and run for a few frames.
//
// Input: {"scene": {...}, "templates": {"Name": {...}, ...}}. The set is written to a content folder
// of this process; animators, sounds, sprites and quality presets are the game's own.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "apps/ramparts/game_types.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/scene/scene_manager.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per input: a template file left from the one before must not be found.
fs::path writeDocumentSet(const platform::Json& set) {
    const fs::path root = fs::temp_directory_path() / ("ramparts-content-fuzz-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    const fs::path game = platform::defaultContentDir();
    for (const char* shared : {"animators", "sounds", "sprites.json", "quality.json"})
        if (fs::exists(game / shared)) fs::create_symlink(fs::absolute(game / shared), root / shared);
    std::ofstream(root / "scenes" / "Fuzz.json") << set["scene"].dump();
    if (set.contains("templates") && set["templates"].is_object())
        for (const auto& [name, doc] : set["templates"].items())
            if (platform::isPlainContentName(name) && name.size() < 64)
                std::ofstream(root / "templates" / (name + ".json")) << doc.dump();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    Json set = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (set.is_discarded() || !set.is_object() || !set.contains("scene")) return 0;
    fs::path root = writeDocumentSet(set);
    {
        App::Options options;
        options.contentDir = root;
        options.registerTypes = ramparts::gameHooks().registerTypes;
        App app(options);
        try {
            app.scenes().loadSceneNow("Fuzz");
        } catch (const ContentError&) {
            fs::remove_all(root);
            return 0;
        }
        for (int f = 0; f < 3; ++f) app.tick(1.0 / 60);
    }
    fs::remove_all(root);
    return 0;
}
