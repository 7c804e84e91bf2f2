/*
 * Feeds mouse and touch input to a canvas holding a panel and a button, and checks who hears it.
 * The helpers queue input and a tick handles it; the outcome shows in click counters, in the event
 * list of a probe, and in queries for whether a pointer is over the interface. The cases cover
 * hidden and switched-off widgets, overlap and sorting order, event order, dragging and separate
 * fingers. Coordinates are screen pixels with y growing upwards.
 */
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using test::UiProbe;
using test::UiTest;
using Strings = std::vector<std::string>;

namespace {

// The members are initialised in the order they are declared and each uses the one before it: the
// panel needs root and the button needs the panel. GoogleTest makes a new fixture for each test,
// so clicks starts at zero.
class UIPointer : public UiTest {
protected:
    GameObject& root = canvas();
    GameObject& panel = image("Panel", root, {100, 100, 800, 600}).gameObject();
    Button& start = button("Start", panel, {50, 50, 200, 80});  // 150..350 x 150..230 on screen
    int clicks = 0;

    void SetUp() override {
        start.onClick.addListener([this] { ++clicks; });
    }
    // The middle of Start: 150 + 200 / 2 = 250 and 150 + 80 / 2 = 190.
    static constexpr Vector2 onStart{250, 190};
    // Inside the panel, which covers 100..900 by 100..700, but clear of the button.
    static constexpr Vector2 onPanel{600, 500};
    static constexpr Vector2 outside{1500, 900};
};

}  // namespace

TEST_F(UIPointer, ClickOnAButtonRaisesItsClickOnce) {
    click(onStart);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::isPointerOverUI(app));
    click(outside);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::isPointerOverUI(app));
}

TEST_F(UIPointer, HiddenPanelsButtonsTakeNoClicksAndAreNotOverTheInterface) {
    // Hiding the parent must take the button out of hit testing as well, though the button itself
    // stays active.
    panel.setActive(false);
    click(onStart);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::isPointerOverUI(app));
    EXPECT_EQ(app.ui().hitTest(onStart), nullptr);

    panel.setActive(true);
    // No tick comes between, so the answer must follow the scene as it is now; the pointer still
    // rests where the first click left it.
    EXPECT_TRUE(EventSystem::isPointerOverUI(app));
    click(onStart);
    EXPECT_EQ(clicks, 1);
}

// Whichever way the button is switched off, its image goes on taking the pointer, so the click is
// swallowed and does not count as a click on the world behind.
TEST_F(UIPointer, SwitchedOffButtonIgnoresClicksButStillTakesThePointer) {
    struct Case {
        const char* name;
        void (*switchOff)(Button&);
    } cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"disabled", [](Button& b) { b.enabled = false; }},
        {"group not interactable",
         [](Button& b) {
             // The group is put on the parent, so this case also shows that its setting reaches
             // down to the button.
             b.transform().parent()->gameObject().addComponent<CanvasGroup>().interactable = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches are never undone, so each case gets its own app.
        App fresh(test::uiOptions());
        auto& root = fresh.scene().createObject("Canvas");
        root.addComponent<Canvas>();
        auto& parent = fresh.scene().createObject("Panel", &root.transform());
        auto& go = fresh.scene().createObject("Button", &parent.transform());
        auto& rt = go.addComponent<RectTransform>();
        rt.sizeDelta = {200, 100};
        go.addComponent<Image>();
        auto& b = go.addComponent<Button>();
        int count = 0;
        b.onClick.addListener([&] { ++count; });
        c.switchOff(b);
        fresh.input().post({.kind = InputEvent::Kind::PointerMove, .position = {960, 540}});
        fresh.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        fresh.tick(1.0 / 60);
        fresh.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        fresh.tick(1.0 / 60);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(EventSystem::isPointerOverUI(fresh));
    }
}

TEST_F(UIPointer, TopmostWidgetInDrawOrderTakesTheClick) {
    // Covers 200..400 by 160..240 on screen, so (260, 190) lies in both buttons; as the later
    // sibling it is drawn on top.
    auto& later = test::UiTest::button("Later", panel, {100, 60, 200, 80});  // overlaps Start
    int laterClicks = 0;
    later.onClick.addListener([&] { ++laterClicks; });
    click({260, 190});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(laterClicks, 1);

    // A canvas with a higher sorting order lies on top, though it came later or earlier.
    auto& overlay = canvas("Overlay", 5);
    auto& cover = button("Cover", overlay, {0, 0, 400, 400});
    int coverClicks = 0;
    cover.onClick.addListener([&] { ++coverClicks; });
    // The clicked point lies in Cover too. With 10 against 5 the first canvas wins and Later gets
    // the click; with 0 against 5 below, Cover does.
    root.getComponent<Canvas>()->sortingOrder = 10;
    click({260, 190});
    EXPECT_EQ(coverClicks, 0);
    EXPECT_EQ(laterClicks, 2);
    root.getComponent<Canvas>()->sortingOrder = 0;
    click({260, 190});
    EXPECT_EQ(coverClicks, 1);
}

TEST_F(UIPointer, PointerGoesThroughWidgetsThatDoNotTakeIt) {
    struct Case {
        const char* name;
        void (*letThrough)(Image&);
    } cases[] = {
        {"taking the pointer", [](Image&) {}},
        {"no raycast target", [](Image& i) { i.raycastTarget = false; }},
        {"group lets the pointer through",
         [](Image& i) { i.gameObject().addComponent<CanvasGroup>().blocksPointer = false; }},
        {"image disabled", [](Image& i) { i.enabled = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& glass = image("Glass", root, {0, 0, 1920, 1080});  // on top of everything
        c.letThrough(glass);
        // The counter runs on through the cases, so each one is measured from its own start.
        int before = clicks;
        click(onStart);
        EXPECT_EQ(clicks, before + (std::string(c.name) == "taking the pointer" ? 0 : 1));
        // Removed at once, so the glass of this case cannot block the click of the next.
        app.scene().destroyNow(glass.gameObject());
    }
}

TEST_F(UIPointer, HandlersHearEnterDownUpClickAndExitInOrder) {
    auto& probe = start.gameObject().addComponent<UiProbe>();
    // A child without a handler of its own, centred at (210, 180) inside the button. Entering it
    // must not produce an exit and a second enter on the probe.
    auto& label = widget("Label", start.gameObject(), {10, 10, 100, 40}).addComponent<Text>();
    pointerTo(onPanel);
    tick();
    pointerTo(onStart);
    tick();
    // Moving onto its own text stays inside the button.
    pointerTo(label.rectTransform()->screenRect().center());
    tick();
    // The pointer rests between press and release, so no drag appears in the expected list.
    press();
    tick();
    release();
    tick();
    pointerTo(onPanel);
    tick();
    EXPECT_EQ(probe.events, (Strings{"enter", "down", "up", "click", "exit"}));
}

TEST_F(UIPointer, ReleaseGoesToThePressedWidgetButClickOnlyOverIt) {
    auto& probe = start.gameObject().addComponent<UiProbe>();
    pointerTo(onStart);
    press();
    tick();
    pointerTo(outside);
    release();
    tick();
    // The pressed widget keeps the pointer after it has left: it hears exit, then the drag of 1500
    // - 250 = 1250 and 900 - 190 = 710, then the release. No click follows, since the release is
    // elsewhere.
    EXPECT_EQ(probe.events, (Strings{"enter", "down", "exit", "drag 1250 710", "up"}));
    EXPECT_EQ(clicks, 0);

    probe.events.clear();
    pointerTo(outside);
    press();
    tick();
    pointerTo(onStart);
    release();
    tick();
    // A press that began outside gives the button neither down, up nor click; it only learns that
    // the pointer arrived.
    EXPECT_EQ(probe.events, (Strings{"enter"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIPointer, DragCarriesTheMovementSinceTheLastDragAndBubblesToTheNearestDragHandler) {
    auto& drag = panel.addComponent<test::DragProbe>();  // the button itself has no drag handler
    pointerTo(onStart);
    press();
    tick();
    tick();  // no movement, no drag
    pointerTo(onStart + Vector2{30, -10});
    tick();
    // Offsets count from onStart, while the delta counts from the last drag: 35 - 30 = 5 and 5 -
    // (-10) = 15.
    pointerTo(onStart + Vector2{35, 5});
    tick();
    release();
    tick();
    pointerTo(onStart + Vector2{100, 100});
    tick();  // released: no more drags
    // Three ticks must leave no entry: the press, the tick without movement, and the move after
    // the release.
    ASSERT_EQ(drag.deltas.size(), 2u);
    EXPECT_EQ(drag.deltas[0], (Vector2{30, -10}));
    EXPECT_EQ(drag.deltas[1], (Vector2{5, 15}));
}

TEST_F(UIPointer, TwoFingersAreOverTheInterfaceEachOnItsOwn) {
    auto& other = button("Other", panel, {500, 300, 200, 100});  // 600..800 x 400..500
    int otherClicks = 0;
    other.onClick.addListener([&] { ++otherClicks; });
    touch(0, TouchPhase::Began, onStart);
    touch(3, TouchPhase::Began, outside);
    tick();
    EXPECT_TRUE(EventSystem::isPointerOverUI(app, 0));
    EXPECT_FALSE(EventSystem::isPointerOverUI(app, 3));
    EXPECT_FALSE(EventSystem::isPointerOverUI(app, 7));  // no such finger

    // The fingers swap roles, so an answer kept from the earlier tick, or shared between fingers,
    // would be wrong for both.
    touch(0, TouchPhase::Moved, outside);
    touch(3, TouchPhase::Moved, {700, 450});
    tick();
    EXPECT_FALSE(EventSystem::isPointerOverUI(app, 0));
    EXPECT_TRUE(EventSystem::isPointerOverUI(app, 3));

    // Each finger clicks what it pressed and released on.
    touch(0, TouchPhase::Moved, onStart);
    tick();
    touch(0, TouchPhase::Ended, onStart);
    touch(3, TouchPhase::Ended, {700, 450});
    tick();
    EXPECT_EQ(clicks, 1);       // finger 0 pressed and released on Start
    EXPECT_EQ(otherClicks, 0);  // finger 3 pressed outside
    // Now both fingers press and release on their own button in the same frames, and each button
    // gains one click.
    touch(0, TouchPhase::Began, onStart);
    touch(3, TouchPhase::Began, {700, 450});
    tick();
    touch(0, TouchPhase::Ended, onStart);
    touch(3, TouchPhase::Ended, {700, 450});
    tick();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(otherClicks, 1);
    // One more tick after the touches end, after which finger 0 no longer counts as being over the
    // interface.
    tick();
    EXPECT_FALSE(EventSystem::isPointerOverUI(app, 0));
}

TEST_F(UIPointer, TapWithinOneFrameIsAClickAndTheMouseDoesNotEchoIt) {
    auto& probe = start.gameObject().addComponent<UiProbe>();
    touch(1, TouchPhase::Began, onStart);
    touch(1, TouchPhase::Ended, onStart);
    // The press and the release were posted together, so one tick handles both. The further ticks
    // give a late second click the chance to show up.
    tick();
    tick();
    tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe.events, (Strings{"enter", "down", "up", "click", "exit"}));
}
