/*
 * Checks slider, drop-down, input field and image fill, driven both by setters and by pointer or
 * key input. Listeners collect the values they are given, so the tests see how often an event was
 * raised as well as the final state. Input takes effect through the fixture's ticks, and widget
 * rectangles are in pixels of the default screen.
 */
#include <cmath>

#include "platform/input/key_code.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using test::UiTest;

namespace {

class WidgetControls : public UiTest {
protected:
    // Initialised after the UiTest base, so the App that canvas() builds in is already there.
    GameObject& root = canvas();
};

}  // namespace

TEST_F(WidgetControls, SliderSetFromCodeRaisesItsEventOncePerChange) {
    auto& track = image("Track", root, {100, 100, 400, 20}).gameObject();
    auto& fill = image("Fill", track, {0, 0, 0, 0}).gameObject();
    auto& slider = track.addComponent<Slider>();
    slider.maxValue = 10;
    slider.fillRect = fill.getComponent<RectTransform>();
    std::vector<float> heard;
    slider.onValueChanged.addListener([&](float v) { heard.push_back(v); });

    slider.setValue(2.5f);
    EXPECT_EQ(heard, (std::vector<float>{2.5f}));
    slider.setValue(2.5f);  // unchanged: no event
    slider.setValueWithoutNotify(4);
    EXPECT_EQ(heard.size(), 1u);
    // 25 is cut to maxValue, so 10 is heard. The silent change to 4 before it left no entry.
    slider.setValue(25);  // clamped
    slider.wholeNumbers = true;
    slider.setValue(3.4f);
    // Not a number ends as 0, and since the value was 3, that is a change and is heard.
    slider.setValue(std::nanf(""));
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10, 3, 0}));
    EXPECT_EQ(slider.value(), 0);

    // The fill stretches to the value; pressing on the track sets it from the pointer.
    slider.setValue(5);
    // Half of the range covers half of the 400 pixel track: 5 / 10 * 400 = 200.
    EXPECT_NEAR(fill.getComponent<RectTransform>()->screenRect().width, 200, 1e-3f);
    pointerTo({400, 110});
    press();
    tick();
    // The track starts at x 100, so the pointer gives (400 - 100) / 400 * 10 = 7.5, which
    // wholeNumbers rounds to 8.
    EXPECT_EQ(slider.value(), 8);
    slider.interactable = false;
    release();
    tick();
    pointerTo({150, 110});
    press();
    tick();
    // An interactable slider would have gone to (150 - 100) / 400 * 10 = 1.25, rounded to 1.
    EXPECT_EQ(slider.value(), 8);
}

TEST_F(WidgetControls, DropdownChoosesFromCodeOrFromItsOpenList) {
    auto& go = image("Quality", root, {100, 800, 300, 40}).gameObject();  // rows below: 760, 720, 680
    auto& caption = widget("Label", go, {0, 0, 300, 40}).addComponent<Text>();
    caption.raycastTarget = false;
    auto& dropdown = go.addComponent<Dropdown>();
    dropdown.captionText = &caption;
    dropdown.addOptions({"Low", "Medium", "High"});
    std::vector<int> heard;
    dropdown.onValueChanged.addListener([&](int v) { heard.push_back(v); });
    // Covers y 600 to 800, so clicks at 740 and 700 would land here if the open list did not take
    // them.
    auto& below = button("Below", root, {100, 600, 300, 200});  // under the rows
    int belowClicks = 0;
    below.onClick.addListener([&] { ++belowClicks; });

    dropdown.setValue(1);
    dropdown.setValue(1);
    // An index past the end is cut to the last option, 2, which is "High".
    dropdown.setValue(9);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(caption.text, "High");

    click({250, 820});
    EXPECT_TRUE(dropdown.isExpanded());
    EXPECT_TRUE(app.ui().isPointerOverUI());
    pointerTo({250, 740});  // over the second row, outside the drop-down itself
    tick();
    EXPECT_TRUE(app.ui().isPointerOverUI());
    click({250, 700});  // the third row, "High", is chosen already: no event
    EXPECT_FALSE(dropdown.isExpanded());
    click({250, 820});
    click({250, 740});
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(caption.text, "Medium");
    EXPECT_EQ(belowClicks, 0);

    // A press elsewhere only closes the list.
    click({250, 820});
    click({1500, 100});
    EXPECT_FALSE(dropdown.isExpanded());
    // The same point chose a row while the list was open; now it reaches the button, which shows
    // that the rows are gone.
    click({250, 700});
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(WidgetControls, InputFieldTakesTypedKeysWhileFocused) {
    auto& go = image("Name", root, {100, 100, 300, 40}).gameObject();
    auto& shown = widget("Text", go, {0, 0, 300, 40}).addComponent<Text>();
    auto& field = go.addComponent<InputField>();
    field.textComponent = &shown;
    field.characterLimit = 5;
    std::vector<std::string> ended;
    field.onEndEdit.addListener([&](std::string s) { ended.push_back(s); });
    auto key = [&](KeyCode k, bool down) {
        app.input().post({.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, .key = k});
    };
    auto type = [&](KeyCode k) {
        key(k, true);
        tick();
        // The release is posted without a tick and goes in with the next key. It is needed between
        // the two N presses, so that the second counts as a new one.
        key(k, false);
    };

    type(KeyCode::A);  // not focused yet
    EXPECT_EQ(field.text(), "");
    click({200, 120});
    EXPECT_TRUE(field.isFocused());
    key(KeyCode::LeftShift, true);
    type(KeyCode::A);
    key(KeyCode::LeftShift, false);
    // Shift is up again before the first N, so the letters are small. A, n, n, 2 and the blank
    // fill the limit of 5, and the X is dropped.
    for (KeyCode k : {KeyCode::N, KeyCode::N, KeyCode::Alpha2, KeyCode::Space, KeyCode::X}) type(k);
    EXPECT_EQ(field.text(), "Ann2 ");
    EXPECT_EQ(shown.text, "Ann2 ");
    type(KeyCode::Backspace);
    // Return ends the editing and raises onEndEdit with the text as it stands, after Backspace
    // took the blank away.
    type(KeyCode::Return);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ann2"}));
    field.setText("Bob");
    EXPECT_EQ(shown.text, "Bob");
}

TEST(WidgetImage, FillAmountStaysBetweenZeroAndOne) {
    App app;
    auto& image = app.scene().createObject("Bar").addComponent<Image>();
    struct Case {
        float set, read;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {std::nanf(""), 0}, {1, 1}};
    for (const auto& c : cases) {
        image.setFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.read);
    }
    image.setFillAmount(0.25f);
    image.fillDirection = FillDirection::TopToBottom;
    Rect part = image.filledPart({0, 0, 100, 40});
    // A quarter of the height 40 is 10, and y grows upwards, so the part at the top starts at 40 -
    // 10 = 30.
    EXPECT_EQ(part, (Rect{0, 30, 100, 10}));
}
