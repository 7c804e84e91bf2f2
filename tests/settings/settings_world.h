#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "settings/settings.h"
#include "settings/settings_types.h"

namespace settings::test {

// A device with the game's settings menu from content, and a preference folder per test so that a
// second start of the device reads what the first one stored.
class SettingsDevice {
public:
    SettingsDevice() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dataDir = std::filesystem::temp_directory_path() / ("ramparts-settings-" + name);
        std::filesystem::remove_all(dataDir);
    }
    ~SettingsDevice() {
        app.reset();
        std::filesystem::remove_all(dataDir);
    }
    SettingsDevice(const SettingsDevice&) = delete;
    SettingsDevice& operator=(const SettingsDevice&) = delete;

    // Starts the device (again), optionally only creating the menu without running its first frame.
    platform::App& start(bool firstFrame = true) {
        app.reset();
        platform::App::Options o;
        o.dataDir = dataDir;
        o.registerTypes = settings::registerTypes;
        app = std::make_unique<platform::App>(o);
        menuRoot = &app->scene().instantiate(app->content().findTemplate("Settings menu"), {}, {});
        if (firstFrame) tick();
        return *app;
    }
    void tick() { app->tick(1.0 / 60); }

    Settings& settings() { return *menuRoot->getComponent<Settings>(); }
    // Below the menu's root, active or not: "Settings menu content/Window/General panel".
    platform::GameObject& object(std::string_view path) {
        platform::Transform* t = &menuRoot->transform();
        while (t && !path.empty()) {
            std::size_t slash = path.find('/');
            t = t->find(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        if (!t) throw std::runtime_error("no object " + std::string(path));
        return t->gameObject();
    }
    template <class T>
    T& widget(std::string_view path) {
        return *object(std::string("Settings menu content/Window/") + std::string(path)).getComponent<T>();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<platform::App> app;
    platform::GameObject* menuRoot = nullptr;
};

}  // namespace settings::test
