/*
 * Gives a battle test a private App that runs on a temporary content folder and is stepped by
 * hand. The constructor fills the folder and then starts the App on it; the destructor takes both
 * down in the opposite order. Tests place objects through object() and advance the game with run()
 * or runFor(), so no game time passes between two calls.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game_types.h"
#include "battle/battle_types.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "test_paths.h"

namespace battle::test {

// An App of its own on a content folder of small templates, written per test.
class BattleWorld {
public:
    static constexpr double frame = 1.0 / 60.0;

    // Must be built inside a running test, since current_test_info() is null elsewhere. The folder
    // is named after the test alone, so two worlds alive at once in one test would share it; a
    // loop has to let one go before building the next.
    explicit BattleWorld(const std::map<std::string, std::string>& templates = {}, std::uint64_t seed = 1) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized tests have slashes in their names, which would otherwise become nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '-';
        root = std::filesystem::temp_directory_path() / ("ramparts-battle-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "scenes");
        // The real controllers and sounds, so units animate and sound as in the game.
        for (const char* folder : {"animators", "sounds"})
            std::filesystem::copy(std::filesystem::path(RAMPARTS_CONTENT_DIR) / folder, root / folder,
                                  std::filesystem::copy_options::recursive);
        for (const auto& [file, text] : templates)
            std::ofstream(root / "templates" / (file + ".json")) << text;
        platform::App::Options options;
        options.contentDir = root;
        options.seed = seed;
        options.registerTypes = battle::test::registerGameTypes;
        app = std::make_unique<platform::App>(options);
    }
    ~BattleWorld() {
        // The App goes before its folder; left to the member destructors, it would outlive the
        // files it was started on.
        app.reset();
        std::filesystem::remove_all(root);
    }
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    platform::Scene& scene() { return app->scene(); }
    platform::TemplateRef templateNamed(const std::string& name) { return app->content().findTemplate(name); }

    platform::GameObject& object(const std::string& name, platform::Vector3 position = {},
                                 const std::string& tag = "Untagged") {
        platform::GameObject& o = scene().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(position);
        return o;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) app->tick(frame);
    }
    // Adding a half rounds to the nearest frame, so a quotient that lands just under 12 for 0.2 s
    // still gives 12 frames.
    void runFor(double seconds) { run(int(seconds / frame + 0.5)); }

    std::filesystem::path root;
    std::unique_ptr<platform::App> app;
};

}  // namespace battle::test
