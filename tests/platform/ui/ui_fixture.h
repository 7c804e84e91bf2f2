/*
 * Gives interface tests an App, short ways to build widgets in it, and input helpers that post
 * events for the next tick() to handle. Tests in code derive from UiTest and place widgets by
 * pixel rectangles; tests that load a scene combine ScratchFolder with uiOptions(), which makes
 * UiProbe known to the content loader. Either way a test acts, ticks, and then reads the widgets
 * or the strings a probe collected.
 */
#pragma once

// Widget trees built in code, a probe that records pointer events and bound calls, and pointer
// input for the interface tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/user_interface.h"

namespace test {

// Pointer events and bound calls go into the same list, so a test can compare their order across
// both kinds. Calls carry their argument in the string: setLevel(3) is recorded as "setLevel 3".
class UiProbe : public platform::Behaviour,
                public platform::PointerEnterHandler,
                public platform::PointerExitHandler,
                public platform::PointerDownHandler,
                public platform::PointerUpHandler,
                public platform::PointerClickHandler,
                public platform::DragHandler {
public:
    std::vector<std::string> events;

    void onPointerEnter(const platform::PointerEventData&) override { events.push_back("enter"); }
    void onPointerExit(const platform::PointerEventData&) override { events.push_back("exit"); }
    void onPointerDown(const platform::PointerEventData&) override { events.push_back("down"); }
    void onPointerUp(const platform::PointerEventData&) override { events.push_back("up"); }
    void onPointerClick(const platform::PointerEventData&) override { events.push_back("click"); }
    void onDrag(const platform::PointerEventData& e) override {
        events.push_back(platform::concat("drag ", e.delta.x, " ", e.delta.y));
    }

    void startGame() { events.push_back("startGame"); }
    void move(std::string direction) { events.push_back("move " + direction); }
    void setLevel(int level) { events.push_back(platform::concat("setLevel ", level)); }
    void setScale(float scale) { events.push_back(platform::concat("setScale ", scale)); }
    void rename(std::string name) { events.push_back("rename " + name); }

    // These names are what a scene or scenario file gives as "operation". A new method that files
    // should call must be added here as well.
    static void describe(platform::TypeBuilder<UiProbe>& t) {
        t.operation("startGame", &UiProbe::startGame)
            .operation("move", &UiProbe::move)
            .operation("setLevel", &UiProbe::setLevel)
            .operation("setScale", &UiProbe::setScale)
            .operation("rename", &UiProbe::rename);
    }
};

// Only the handler kinds a test needs, so that the others go on to the parents.
class DragProbe : public platform::Behaviour, public platform::DragHandler {
public:
    std::vector<platform::Vector2> deltas;
    void onDrag(const platform::PointerEventData& e) override { deltas.push_back(e.delta); }
};

// An empty path leaves the default content folder of the options in place. Without the
// registration, a scene file could not name the type "UiProbe".
inline platform::App::Options uiOptions(std::filesystem::path contentDir = {}) {
    platform::App::Options o;
    if (!contentDir.empty()) o.contentDir = std::move(contentDir);
    o.registerTypes = [](platform::TypeRegistry& t) { t.add<UiProbe>("UiProbe"); };
    return o;
}

class UiTest : public ::testing::Test {
protected:
    // A derived fixture may pass options of its own; the App is built once for each test, before
    // the members of the derived class.
    explicit UiTest(platform::App::Options o = uiOptions()) : app(std::move(o)) {}

    platform::App app;

    // A screen-space canvas; at the default 1920 x 1080 one canvas unit is one pixel.
    platform::GameObject& canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto& go = app.scene().createObject(name);
        go.addComponent<platform::RectTransform>();
        go.addComponent<platform::Canvas>().sortingOrder = sortingOrder;
        return go;
    }
    // A rectangle `r` of the parent, measured from its bottom left corner.
    platform::GameObject& widget(const std::string& name, platform::GameObject& parent, platform::Rect r) {
        auto& go = app.scene().createObject(name, &parent.transform());
        auto& rt = go.addComponent<platform::RectTransform>();
        // With both anchors at one point, sizeDelta is the size itself, and with the pivot at the
        // corner, anchoredPosition is the bottom left corner. So {100, 100, 400, 20} on a canvas
        // covers x 100 to 500 and y 100 to 120.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return go;
    }
    platform::Image& image(const std::string& name, platform::GameObject& parent, platform::Rect r) {
        return widget(name, parent, r).addComponent<platform::Image>();
    }
    platform::Button& button(const std::string& name, platform::GameObject& parent, platform::Rect r) {
        // Image and Button sit on the same object, so the picture's rectangle is also the area
        // that takes the click.
        auto& go = image(name, parent, r).gameObject();
        return go.addComponent<platform::Button>();
    }

    void tick() { app.tick(1.0 / 60); }
    void pointerTo(platform::Vector2 p) {
        // Posting alone is not enough: a test must call tick() before it checks the result. The
        // same holds for press(), release() and touch().
        app.input().post({.kind = platform::InputEvent::Kind::PointerMove, .position = p});
    }
    void press() { app.input().post({.kind = platform::InputEvent::Kind::ButtonDown, .button = 0}); }
    void release() { app.input().post({.kind = platform::InputEvent::Kind::ButtonUp, .button = 0}); }
    // Press and release at one point over two frames, as the scenario's click does.
    void click(platform::Vector2 p) {
        pointerTo(p);
        press();
        // This tick puts the press in a frame of its own, before the release is posted.
        tick();
        release();
        tick();
    }
    void touch(int finger, platform::TouchPhase phase, platform::Vector2 p) {
        app.input().post(
            {.kind = platform::InputEvent::Kind::Touch, .position = p, .finger = finger, .phase = phase});
    }
};

// A content folder of its own for one test.
class ScratchFolder {
public:
    // Needs a running test, as current_test_info() is null otherwise. The path depends only on
    // suite and test name, so a second ScratchFolder in the same test would clear the first.
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("ramparts-ui-" + std::string(info->test_suite_name()) + "-" + info->name());
        // Clears what an interrupted earlier run may have left, so old files cannot leak into this
        // test.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    ~ScratchFolder() { std::filesystem::remove_all(root); }
    // A copy would delete the folder in its destructor while the original still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        // The parent folder must exist already; only the root, scenes and templates are created.
        // The temporary stream closes at the end of the statement, so the file is complete when
        // write() returns.
        std::ofstream(root / relative) << text;
    }

    std::filesystem::path root;
};

}  // namespace test
