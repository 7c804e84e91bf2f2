/*
 * Plays JSON scenarios against a small interface scene and checks what the widgets and the probe
 * heard. The playing tests write the scene to a scratch folder, build an App on it and call
 * apply() before tick() with the same frame number, so that an event reaches the frame it names.
 * Bound calls end as strings in UiProbe::events, where their order can be compared. The last test
 * only parses.
 */
#include "platform/app/scenario.h"
#include "platform/app/state_dump.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using test::ScratchFolder;
using test::UiProbe;
using Strings = std::vector<std::string>;

namespace {

// Positions count from the middle of the 1920 x 1080 screen, (960, 540). Volume is thus centred on
// (960, 690) and reaches from x 760 to 1160, the two ends of the drag in the script. Manager has
// no rectangle or image, so its probe records bound calls but no pointer events.
const char* scene = R"({ "objects": [
  { "name": "Manager", "components": [ { "type": "UiProbe" } ] },
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
    "components": [ { "type": "Camera" } ] },
  { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
    "children": [
      { "name": "Start panel", "components": [ { "type": "RectTransform", "fields": { "sizeDelta": [800, 600] } } ],
        "children": [
          { "name": "Start button", "components": [
              { "type": "RectTransform", "fields": { "anchoredPosition": [0, -100], "sizeDelta": [300, 80] } },
              { "type": "Image", "fields": { "color": [0.2, 0.6, 1], "sprite": { "sprite": "button" } } },
              { "type": "Button", "fields": { "onClick": [
                  { "object": "Manager", "component": "UiProbe", "operation": "startGame" } ] } } ] },
          { "name": "Right", "components": [
              { "type": "RectTransform", "fields": { "anchoredPosition": [300, 0], "sizeDelta": [80, 80] } },
              { "type": "Image" },
              { "type": "EventTrigger", "fields": {
                  "pointerDown": [ { "object": "Manager", "component": "UiProbe", "operation": "move", "args": ["right"] } ],
                  "pointerUp": [ { "object": "Manager", "component": "UiProbe", "operation": "move", "args": ["none"] } ] } } ] },
          { "name": "Volume", "components": [
              { "type": "RectTransform", "fields": { "anchoredPosition": [0, 150], "sizeDelta": [400, 30] } },
              { "type": "Image" },
              { "type": "Slider", "fields": { "value": 0.5, "onValueChanged": [
                  { "object": "Manager", "component": "UiProbe", "operation": "setScale" } ] } } ] } ] } ] } ] })";

// One click gives a full path, the other a bare name. The gaps leave room for a click's release in
// the following frame and for the four frames of the drag.
const char* script = R"({ "events": [
  { "frame": 1, "click": "Canvas/Start panel/Start button" },
  { "frame": 4, "click": "Right" },
  { "frame": 8, "drag": { "from": [760, 690], "to": [1160, 690], "frames": 4 } },
  { "frame": 20, "pointer_world": [0, 0, 0] }
] })";

}  // namespace

TEST(UIScenario, ClicksDragsAndPointerWorldGoThroughTheRunnersEvents) {
    ScratchFolder folder;
    folder.write("scenes/Test.json", scene);
    folder.write("sprites.json", R"({ "sprites": { "button": { "shape": "roundedBox" } } })");
    // Both files must be written before the App reads them. The folder is declared first, so it
    // outlives the App.
    App app(test::uiOptions(folder.root));
    app.content().loadScene("Test");
    Scenario s = Scenario::parse(Json::parse(script), "test.json");
    for (std::uint64_t f = 0; f < 22; ++f) {
        s.apply(app, f);
        app.tick(1.0 / 60);
    }
    EXPECT_EQ(s.failures(), 0) << (app.log().lines().empty() ? "" : app.log().lines().back());

    auto* probe = app.scene().find("Manager")->getComponent<UiProbe>();
    ASSERT_GE(probe->events.size(), 3u);
    EXPECT_EQ((Strings{probe->events.begin(), probe->events.begin() + 3}),
              (Strings{"startGame", "move right", "move none"}));
    // The steps of the drag give values in between, so only the last call is compared: (1160 -
    // 760) / 400 = 1.
    EXPECT_EQ(probe->events.back(), "setScale 1");
    EXPECT_FLOAT_EQ(app.scene().find("Volume")->getComponent<Slider>()->value(), 1);

    // The camera looks down at 45° from (0, 10, -10): the world origin is in the middle of the screen.
    EXPECT_NEAR(app.input().mousePosition().x, 960, 0.01f);
    EXPECT_NEAR(app.input().mousePosition().y, 540, 0.01f);

    Json dump = dumpState(app);
    for (const auto& o : dump["objects"]) {
        if (o["path"] != "Canvas/Start panel/Start button") continue;
        // Components keep the order of the scene file: 0 is the RectTransform, 1 the Image, 2 the
        // Button.
        EXPECT_EQ(o["components"][1]["type"], "Image");
        EXPECT_EQ(o["components"][1]["fields"]["sprite"], "button");
        EXPECT_EQ(o["components"][1]["fields"]["fillAmount"], 1);
        EXPECT_EQ(o["components"][2]["fields"]["interactable"], true);
        EXPECT_EQ(o["components"][2]["fields"]["onClick"][0]["operation"], "startGame");
    }
    EXPECT_TRUE(dump["gui"].is_array());
}

TEST(UIScenario, WaitingEventsFireWhenALogLineOrAnActiveObjectAppears) {
    ScratchFolder folder;
    folder.write("scenes/Test.json", scene);
    folder.write("sprites.json", R"({ "sprites": { "button": { "shape": "roundedBox" } } })");
    App app(test::uiOptions(folder.root));
    app.content().loadScene("Test");
    Ref<GameObject> volume = app.scene().find("Volume");
    volume->setActive(false);
    // Event 4 makes its call in frame 5, ahead of event 0, whose click is complete only in frame
    // 6. Its object is inactive from the start, so the log condition must hold as well. Event 5
    // must stay unfired: an object that does not exist does not count as inactive.
    Scenario s = Scenario::parse(Json::parse(R"({ "events": [
      { "wait": { "log": "other side ready" }, "click": "Canvas/Start panel/Start button" },
      { "frame": 12, "wait": { "log": "other side ready" }, "call": { "object": "Manager", "component": "UiProbe", "operation": "setLevel", "args": [3] } },
      { "wait": { "active": "Canvas/Start panel/Volume", "after": 2 }, "quit": true },
      { "wait": { "log": "never written" }, "call": { "object": "Manager", "component": "UiProbe", "operation": "startGame" } },
      { "wait": { "log": "other side ready", "inactive": "Canvas/Start panel/Volume" }, "call": { "object": "Manager", "component": "UiProbe", "operation": "move", "args": ["left"] } },
      { "wait": { "inactive": "No such object" }, "call": { "object": "Manager", "component": "UiProbe", "operation": "startGame" } }
    ] })"),
                                 "wait.json");
    auto* probe = app.scene().find("Manager")->getComponent<UiProbe>();
    std::uint64_t f = 0;
    for (; f < 100 && !app.quitting(); ++f) {
        // The awaited text is only a part of this line. Written before apply(), it is seen in
        // frame 5 itself.
        if (f == 5) app.log().write("the other side ready at last");
        if (f == 20) volume->setActive(true);
        s.apply(app, f);
        app.tick(1.0 / 60);
        // The click is pressed in the frame the line is seen and released in the next.
        if (f == 6) {
            EXPECT_EQ(probe->events, (Strings{"move left", "startGame"}));
        }
        if (f == 11) {
            EXPECT_EQ(probe->events.size(), 2u) << "the second event looks from frame 12 only";
        }
    }
    // Active in frame 20 plus 2 gives the quit in frame 22; the loop still increments f once more.
    EXPECT_EQ(f, 23u) << "quit two frames after the object became active";
    // setLevel 3 came in frame 12 from a line logged in frame 5, so lines written before an event
    // starts to look count too.
    EXPECT_EQ(probe->events, (Strings{"move left", "startGame", "setLevel 3"}));
    // Must follow the loop, as it reports events still waiting at the end. They are logged and do
    // not add to failures().
    s.warnOfUnfired(app);
    EXPECT_TRUE(app.log().contains("wait.json: /events/3: waited for a log line with \"never written\"; the run ended first"));
    EXPECT_TRUE(app.log().contains("wait.json: /events/5: waited for \"No such object\" to be inactive"));
    EXPECT_EQ(s.failures(), 0);
}

// The events are parsed one at a time, so the place is /events/0 throughout. `message` is only a
// fragment of the expected error, either its place or its telling words.
TEST(UIScenario, BadWaitsAreRefusedWithTheirPlace) {
    struct Case {
        const char* event;
        const char* message;
    } cases[] = {
        {R"({ "wait": {}, "quit": true })", "expected \"log\""},
        {R"({ "wait": { "active": "a", "inactive": "a" }, "quit": true })", "both active and inactive"},
        {R"({ "wait": { "log": "" }, "quit": true })", "non-empty"},
        {R"({ "wait": { "log": "a", "after": -1 }, "quit": true })", "/events/0/wait/after"},
        {R"({ "wait": { "log": "a", "until": 3 }, "quit": true })", "until"},
        {R"({ "quit": true })", "/events/0"},
        {R"({ "frame": 0, "quit": false })", "expected true"},
    };
    for (const Case& c : cases) {
        try {
            Scenario::parse(Json::parse(std::string(R"({ "events": [ )") + c.event + " ] }"), "bad.json");
            ADD_FAILURE() << c.event << " was taken";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.event << ": " << e.what();
        }
    }
}
