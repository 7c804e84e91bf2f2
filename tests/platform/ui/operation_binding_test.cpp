/*
 * Loads scenes whose widgets bind events to operations by object, component and operation name,
 * then checks what was called. sceneWith wraps widget components in a full scene, and Loaded
 * writes that text to a scratch folder, starts an app on it and finds the probe. The tests raise
 * events by input or by setValue and compare the probe's list of calls, in order. Faulty bindings
 * stop the load with a ContentError, while a target that disappears later is reported in the log
 * when the event fires.
 */
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/core/log.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using test::ScratchFolder;
using test::UiProbe;
using Strings = std::vector<std::string>;

namespace {

// A scene of a canvas with one widget whose components are `widgetComponents`, and a "Manager"
// carrying the probe the bindings call.
std::string sceneWith(const std::string& widgetComponents) {
    // The argument is pasted in as raw text after a comma, so it must hold at least one component
    // object, with commas between several. The widget keeps the default centred anchors: at 200 by
    // 100 on a 1920 by 1080 screen it covers 860..1060 by 490..590.
    return R"({ "objects": [
      { "name": "Manager", "components": [ { "type": "UiProbe" } ] },
      { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
        "children": [
          { "name": "Widget", "components": [
              { "type": "RectTransform", "fields": { "sizeDelta": [200, 100] } },
              { "type": "Image" }, )" +
           widgetComponents + R"( ] } ] } ] })";
}

// Members are destroyed in reverse order, so the app goes before the folder it loads from. Keep
// folder declared first.
struct Loaded {
    ScratchFolder folder;
    std::unique_ptr<App> app;
    // Points to a component owned by the scene, so it dangles once the probe or the app is
    // destroyed.
    UiProbe* probe = nullptr;

    // The scene file has to exist before loadScene asks for it by name. The lookup of the manager
    // needs no null check, since sceneWith always puts one in.
    explicit Loaded(const std::string& widgetComponents) {
        folder.write("scenes/Test.json", sceneWith(widgetComponents));
        app = std::make_unique<App>(test::uiOptions(folder.root));
        app->content().loadScene("Test");
        probe = app->scene().find("Manager")->getComponent<UiProbe>();
    }
    GameObject& widget() { return *app->scene().find("Widget"); }
    // Clicks at (960, 540), the middle of the widget. The press and the release get a tick of
    // their own, so the two are handled in separate frames.
    void clickCentre() {
        app->input().post({.kind = InputEvent::Kind::PointerMove, .position = {960, 540}});
        app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        app->tick(1.0 / 60);
        app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        app->tick(1.0 / 60);
    }
};

}  // namespace

TEST(UIBinding, ClickAndPressBindingsCallTheirOperationsWithTheirArguments) {
    Loaded s(R"({ "type": "Button", "fields": { "onClick": [
                  { "object": "Manager", "component": "UiProbe", "operation": "startGame" },
                  { "object": "Manager", "component": "UiProbe", "operation": "setScale", "args": [2] } ] } },
                { "type": "EventTrigger", "fields": {
                  "pointerDown": [ { "object": "Manager", "component": "UiProbe", "operation": "move", "args": ["right"] } ],
                  "pointerUp": [ { "object": "Manager", "component": "UiProbe", "operation": "move", "args": ["stop"] } ] } })");
    s.clickCentre();
    // The release is heard before the click, so "move stop" precedes the two click bindings, which
    // run in the order they are written.
    EXPECT_EQ(s.probe->events, (Strings{"move right", "move stop", "startGame", "setScale 2"}));

    // A listener added in code runs after the bindings.
    s.widget().getComponent<Button>()->onClick.addListener([&] { s.probe->events.push_back("listener"); });
    // Drops the calls of the first click, so the next comparison covers the second click alone.
    s.probe->events.clear();
    s.clickCentre();
    EXPECT_EQ(s.probe->events, (Strings{"move right", "move stop", "startGame", "setScale 2", "listener"}));
}

// Covers three ways to treat the event's value: setLevel has no args and receives it, startGame
// takes no parameter and is called without it, and the args [7] of the slider's setLevel win over
// the value 2.5.
TEST(UIBinding, ValueEventsPassTheirValueToAnOperationThatTakesIt) {
    Loaded s(R"({ "type": "Dropdown", "fields": { "options": ["low", "mid", "high"], "onValueChanged": [
                  { "object": "Manager", "component": "UiProbe", "operation": "setLevel" },
                  { "object": "Manager", "component": "UiProbe", "operation": "startGame" } ] } },
                { "type": "Slider", "fields": { "maxValue": 10, "onValueChanged": [
                  { "object": "Manager", "component": "UiProbe", "operation": "setScale" },
                  { "object": "Manager", "component": "UiProbe", "operation": "setLevel", "args": [7] } ] } })");
    // The value is the index of the option, so choosing "high" passes 2 and not the text.
    s.widget().getComponent<Dropdown>()->setValue(2);
    s.widget().getComponent<Slider>()->setValue(2.5f);
    EXPECT_EQ(s.probe->events, (Strings{"setLevel 2", "startGame", "setScale 2.5", "setLevel 7"}));
}

TEST(UIBinding, BindingToAnOperationThatIsGoneIsRefusedWithALogLine) {
    Loaded s(R"({ "type": "Button", "fields": { "onClick": [
                  { "object": "Manager", "component": "UiProbe", "operation": "startGame" } ] } })");
    // Removes the probe at once but leaves its object in the scene. The binding was resolved at
    // load, so the click has to notice that the target is gone. From here on the probe pointer
    // must not be used, which is why the test looks at the log.
    s.app->scene().destroyNow(*s.probe);
    s.clickCentre();
    EXPECT_TRUE(s.app->log().contains("the target of startGame is gone"));
}

TEST(UIBinding, BadBindingsNameTheFileThePlaceAndTheFault) {
    struct Case {
        const char* name;
        const char* binding;
        // A part of the expected message. Places are paths with indices from zero:
        // /onClick/0/args/0 is the first argument of the first binding.
        const char* fault;
    } cases[] = {
        {"unknown operation", R"({ "object": "Manager", "component": "UiProbe", "operation": "startGaem" })",
         "/onClick/0/operation: UiProbe has no operation startGaem"},
        {"missing argument", R"({ "object": "Manager", "component": "UiProbe", "operation": "move" })",
         "/onClick/0/operation: move expects 1 arguments"},
        {"too many arguments",
         R"({ "object": "Manager", "component": "UiProbe", "operation": "startGame", "args": [1] })",
         "/onClick/0/args: startGame expects 0 arguments, got 1"},
        {"wrong argument type",
         R"({ "object": "Manager", "component": "UiProbe", "operation": "setLevel", "args": ["x"] })",
         "/onClick/0/args/0"},
        {"unknown component", R"({ "object": "Manager", "component": "Nope", "operation": "startGame" })",
         "/onClick/0/component: unknown component type \"Nope\""},
        {"no such object", R"({ "object": "Nobody", "component": "UiProbe", "operation": "startGame" })",
         "no object \"Nobody\""},
        {"object without it", R"({ "object": "Canvas", "component": "UiProbe", "operation": "startGame" })",
         "object \"Canvas\" has no UiProbe"},
        {"typo in a key",
         R"({ "object": "Manager", "component": "UiProbe", "operation": "startGame", "arg": [] })", "arg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder and an app per case keep a half-loaded scene from reaching the next one.
        ScratchFolder folder;
        folder.write("scenes/Test.json",
                     sceneWith(std::string(R"({ "type": "Button", "fields": { "onClick": [ )") + c.binding +
                               " ] } }"));
        App app(test::uiOptions(folder.root));
        try {
            app.content().loadScene("Test");
            // Reached if the load went through; the loop carries on with the remaining cases.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            // The path alone does not tell which scene is wrong, so the message must also carry
            // the file name.
            EXPECT_NE(std::string(e.what()).find("Test.json"), std::string::npos) << e.what();
        }
    }
}
