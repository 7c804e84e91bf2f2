/*
 * Runs the game twice as separate processes on one preference folder and checks that the second
 * starts with the choices of the first. The first run sends scenario events to the settings menu;
 * the second sends none, so what its dump shows must come from the stored files. Both the stored
 * preferences and the widgets that display them are compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_run.h"
#include "support/scratch_folder.h"
#include "test_paths.h"

namespace {

using Json = nlohmann::json;

const char* const menuPath = "Settings menu/Settings menu content/Window/";

// The game's content plus one scene that holds only the settings menu, and a preference folder
// that outlives each run of the game.
class GameFolder {
public:
    // The content is copied because a scene is added to it; the game's own folder stays as it was.
    GameFolder() {
        std::filesystem::copy(RAMPARTS_CONTENT_DIR, folder / "content",
                              std::filesystem::copy_options::recursive);
        std::ofstream(folder / "content" / "scenes" / "Settings check.json")
            << R"({ "objects": [ { "instance": "Settings menu", "name": "Settings menu" } ] })";
    }

    // One run of the game; returns its dump, or a null document with the reason in `errors`.
    Json run(const Json& events, std::string& errors) const {
        auto input = folder / "input.json";
        // The nested braces make an object with the one key "events". The file is written anew for
        // each run, while the data folder is left alone and carries the preferences over.
        std::ofstream(input) << Json{{"events", events}}.dump();
        test::GameRun r = test::runGame({"--headless", "--scene", "Settings check", "--frames", "5",
                                         "--content", (folder / "content").string(), "--data-dir",
                                         (folder / "data").string(), "--input", input.string()},
                                        folder);
        // Set on success too, so the text belongs to the latest run.
        errors = r.errors;
        if (r.exitCode != 0 || r.dump.is_null()) return Json();
        return r.dump;
    }

    test::ScratchFolder folder;
};

// `args` has to be a JSON array: {2} becomes [2], but empty braces would become null, so calls
// without arguments pass Json::array().
Json call(int frame, const char* operation, Json args) {
    return {
        {"frame", frame},
        {"call",
         {{"object", "Settings menu"}, {"component", "Settings"}, {"operation", operation}, {"args", args}}}};
}

// The dump must be a real one: reading a missing key from a constant document is not allowed, so
// callers check for null first. The result points into the dump, and is null if path or type is
// not found.
const Json* fields(const Json& dump, const std::string& path, const std::string& type) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path)
            for (const auto& c : o["components"])
                if (c["type"] == type) return &c["fields"];
    return nullptr;
}

}  // namespace

TEST(SettingsRestart, ChoicesStoredByOneRunOfTheGameAreRestoredByTheNext) {
    GameFolder game;
    std::string errors;
    // The slider is set in frame 2 and SetShadowDistance called in frame 3 without arguments, so
    // it works from the slider's value; the order matters. The run's 5 frames, 0 to 4, include
    // both.
    Json first =
        game.run(Json::array({call(2, "AntiAliasing", {2}),
                              call(2, "Mute", Json::array()),
                              call(2, "SetShadowCascades", {2}),
                              {{"frame", 2},
                               {"set",
                                {{"object", std::string(menuPath) + "Lighting panel/Shadow distance slider"},
                                 {"component", "Slider"},
                                 {"field", "value"},
                                 {"value", 37.8}}}},
                              call(3, "SetShadowDistance", Json::array())}),
                 errors);
    ASSERT_FALSE(first.is_null()) << errors;
    // The menu passes the index of the choice, 2, but the stored setting is 4. The second run must
    // turn it back into index 2 for the drop-down.
    EXPECT_EQ(first["preferences"]["AntiAliasing"], 4);
    // The fraction is dropped, not rounded: 37.8 is stored as 37.
    EXPECT_EQ(first["preferences"]["shadowDistance"], 37);

    Json second = game.run(Json::array(), errors);
    ASSERT_FALSE(second.is_null()) << errors;
    const Json& prefs = second["preferences"];
    EXPECT_EQ(prefs["AntiAliasing"], 4);
    // Mute in the first run was stored as volume 0, and the slider further down shows the same.
    EXPECT_EQ(prefs["volume"], 0);
    EXPECT_EQ(prefs["shadowDistance"], 37);
    EXPECT_EQ(prefs["shadowCascades"], 2);
    EXPECT_GT(prefs["camMoveSpeed"].get<float>(), 0);

    const Json* antiAliasing =
        fields(second, std::string(menuPath) + "General panel/Anti-aliasing dropdown", "Dropdown");
    ASSERT_TRUE(antiAliasing);
    EXPECT_EQ((*antiAliasing)["value"], 2);
    const Json* volume = fields(second, std::string(menuPath) + "Music panel/Volume slider", "Slider");
    ASSERT_TRUE(volume);
    EXPECT_EQ((*volume)["value"], 0);
    const Json* distance =
        fields(second, std::string(menuPath) + "Lighting panel/Shadow distance slider", "Slider");
    ASSERT_TRUE(distance);
    EXPECT_EQ((*distance)["value"], 37);
}
