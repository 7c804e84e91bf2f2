/*
 * Checks where rectangles end up on screen, starting from anchors, canvas scale, layout groups,
 * parents and a camera. The tests set fields and read screenRect at once, without a tick, so
 * placement has to be worked out when it is read. Screen rectangles are measured from the lower
 * left with y upwards, while layout groups fill from the top edge down. Most expected numbers
 * assume a 1920 by 1080 screen, where one canvas unit is one pixel.
 */
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using test::UiTest;

namespace {

void expectRect(Rect actual, Rect expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// Anchors and pivot are fractions, of the parent and of the rectangle itself; the offset and size
// are in canvas units, and screen is the expected result.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect screen;
};

// In topRightCorner the anchor is (1920, 1080), the offset puts the pivot at (1910, 1070), and
// taking off the full size gives (1810, 1020). In stretchedBar the anchors span the width, so
// sizeDelta is added to it: 1920 - 40 = 1880.
const PlacementCase placements[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
    {"bottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}},
    {"topRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1810, 1020, 100, 50}},
    {"stretchedBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 60}, {20, 1020, 1880, 60}},
    {"fullScreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
    {"pivotShiftsTheBox", {0.5f, 0}, {0.5f, 0}, {0, 1}, {0, 300}, {100, 100}, {960, 200, 100, 100}},
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from UiTest.
class WidgetRectPlacement : public UiTest, public ::testing::WithParamInterface<PlacementCase> {};

}  // namespace

TEST_P(WidgetRectPlacement, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    const auto& c = GetParam();
    auto& go = widget("W", canvas(), {});
    auto& rt = *go.getComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    expectRect(rt.screenRect(), c.screen);
    EXPECT_NEAR(rt.size().x, c.screen.width, 1e-3f);
    // position() is the pivot point, not a corner: for stretchedBar it is x = 20 + 0.5 * 1880 =
    // 960 and y = 1020 + 60 = 1080.
    Vector3 p = rt.position();
    EXPECT_NEAR(p.x, c.screen.x + c.pivot.x * c.screen.width, 1e-3f);
    EXPECT_NEAR(p.y, c.screen.y + c.pivot.y * c.screen.height, 1e-3f);
    EXPECT_EQ(p.z, 0);
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetRectPlacement, ::testing::ValuesIn(placements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetRect, CanvasUnitsScaleWithTheScreen) {
    struct Case {
        int width, height;
        // Zero follows the width and one the height. Between them the two ratios are blended by
        // powers, not averaged: 3840 by 1080 has ratios 2 and 1, and a match of 0.5 gives the
        // square root of 2, not 1.5.
        float match;
        float scale;
    } cases[] = {
        {1920, 1080, 0.5f, 1}, {3840, 2160, 0.5f, 2}, {960, 540, 0, 0.5f},
        {3840, 1080, 0, 2},    {3840, 1080, 1, 1},    {3840, 1080, 0.5f, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(concat(c.width, "x", c.height, " match ", c.match));
        App::Options o;
        o.screenWidth = c.width;
        o.screenHeight = c.height;
        App app(o);
        auto& root = app.scene().createObject("Canvas");
        auto& canvas = root.addComponent<Canvas>();
        canvas.matchWidthOrHeight = c.match;
        auto& go = app.scene().createObject("W", &root.transform());
        auto& rt = go.addComponent<RectTransform>();
        rt.sizeDelta = {100, 50};
        EXPECT_NEAR(canvas.scale(), c.scale, 1e-4f);
        // The way back from pixels divides by the scale, so at scale 2 a movement of 100 pixels is
        // 50 units.
        EXPECT_NEAR(canvas.toCanvasUnits({100, 0}).x, 100 / c.scale, 1e-3f);
        Rect r = rt.screenRect();
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(r.center().x, c.width / 2.0f, 1e-3f);
        EXPECT_NEAR(r.center().y, c.height / 2.0f, 1e-3f);
    }
}

// The members build on one another in the order they are declared: canvas, list, then the group on
// the list.
class WidgetLayout : public UiTest {
protected:
    GameObject& root = canvas();
    GameObject& list = widget("List", root, {100, 100, 600, 400});  // top edge at y = 500
    LayoutGroup& group = list.addComponent<LayoutGroup>();

    Rect placeOf(GameObject& go) { return go.getComponent<RectTransform>()->screenRect(); }
};

TEST_F(WidgetLayout, RowColumnAndGridPlaceANewChild) {
    group.spacing = {10, 20};
    group.padding = {5, 6};
    auto& a = widget("a", list, {999, 999, 100, 50});
    auto& hidden = widget("hidden", list, {0, 0, 100, 50});
    hidden.setActive(false);
    auto& b = widget("b", list, {0, 0, 80, 40});

    group.direction = LayoutDirection::Horizontal;
    // x = 100 + 5 = 105 and y = 500 - 6 - 50 = 444; the child's own offset of 999 has no effect
    // here.
    expectRect(placeOf(a), {105, 444, 100, 50});
    // x = 105 + 100 + 10 = 215: the hidden child between them takes neither room nor spacing.
    expectRect(placeOf(b), {215, 454, 80, 40});

    group.direction = LayoutDirection::Vertical;
    expectRect(placeOf(a), {105, 444, 100, 50});
    // The next row lies below the first: 444 - 20 - 40 = 384.
    expectRect(placeOf(b), {105, 384, 80, 40});

    group.direction = LayoutDirection::Grid;
    group.cellSize = {250, 100};
    group.spacing = {10, 10};
    // Three columns would need 3 * 250 + 2 * 10 = 770 units, more than the list's 600. The cell
    // size replaces the child's own 1 by 1.
    auto& c = widget("c", list, {0, 0, 1, 1});  // two columns fit: the third cell wraps
    expectRect(placeOf(a), {105, 394, 250, 100});
    expectRect(placeOf(b), {365, 394, 250, 100});
    expectRect(placeOf(c), {105, 284, 250, 100});

    // The group gives up its children once disabled, and ignores those that opt out.
    c.getComponent<RectTransform>()->ignoreLayout = true;
    expectRect(placeOf(c), {100, 100, 1, 1});
    group.enabled = false;
    // 100 + 999 = 1099: the layout never wrote over the child's own offset and size, so they apply
    // again.
    expectRect(placeOf(a), {1099, 1099, 100, 50});
}

TEST_F(WidgetLayout, ReparentingKeepsTheScreenPlacementOrTakesTheNewLayout) {
    group.direction = LayoutDirection::Vertical;
    auto& item = widget("item", list, {0, 0, 120, 60});
    Rect inList = placeOf(item);
    expectRect(inList, {100, 440, 120, 60});

    auto& rt = *item.getComponent<RectTransform>();
    auto& scaled = widget("scaled", root, {800, 100, 400, 400});
    scaled.transform().setLocalScale({2, 2, 1});
    rt.setParent(&scaled.transform(), true);
    expectRect(placeOf(item), inList);
    // Keeping the screen placement under a parent scaled by 2 takes a local scale of one half.
    EXPECT_NEAR(item.transform().localScale().x, 0.5f, 1e-6f);

    rt.setParent(&list.transform(), false);
    // The group reserves the unscaled height, 500 - 60 = 440, although the item is drawn just 30
    // high.
    expectRect(placeOf(item), {100, 440, 60, 30});  // its half scale comes along
}

TEST_F(WidgetLayout, MovingTheRectangleByItsPositionAsADragDoes) {
    auto& panel = widget("panel", root, {300, 200, 400, 300});
    panel.transform().setLocalScale({2, 2, 1});
    auto& rt = *panel.getComponent<RectTransform>();
    Vector3 p = rt.position();
    // The movement is in screen pixels and is not multiplied by the panel's scale of 2. The z part
    // is dropped, as the check on q.z shows.
    rt.setPosition(p + Vector3{25, -40, 7});
    Vector3 q = rt.position();
    EXPECT_NEAR(q.x, p.x + 25, 1e-3f);
    EXPECT_NEAR(q.y, p.y - 40, 1e-3f);
    EXPECT_EQ(q.z, 0);
    expectRect(rt.screenRect(), {325, 160, 800, 600});

    // The size is in the panel's own units, so 100 by 10 shows as 200 by 20; the lower-left corner
    // stays put.
    rt.setSize({100, 10});
    expectRect(rt.screenRect(), {325, 160, 200, 20});
}

TEST_F(WidgetLayout, WorldSpaceCanvasHangsOverItsUnitAndTakesNoPointer) {
    auto& cam = app.scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<Camera>();
    auto& unit = app.scene().createObject("Unit");
    unit.transform().setPosition({0, 2, 0});
    auto& bar = app.scene().createObject("Health bar", &unit.transform());
    bar.addComponent<RectTransform>().sizeDelta = {100, 10};
    // At 0.01 the bar's 100 by 10 units become 1 by 0.1 in the world. Around (0, 2) that gives a
    // left edge at -0.5 and a top edge at 2.05.
    bar.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    bar.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    auto& fill = image("Fill", bar, {0, 0, 100, 10});

    Vector3 centre = Camera::main(app.scene())->worldToScreenPoint({0, 2, 0});
    Rect r = fill.rectTransform()->screenRect();
    EXPECT_NEAR(r.center().x, centre.x, 0.5f);
    EXPECT_NEAR(r.center().y, centre.y, 0.5f);
    EXPECT_GT(r.width, 0);
    auto corners = fill.rectTransform()->worldCorners();
    EXPECT_NEAR(corners[0].x, -0.5f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 2.05f, 1e-4f);
    // The bar is in the draw list yet gives no hit at its own centre, so it cannot take clicks
    // meant for the world.
    EXPECT_EQ(app.ui().hitTest(r.center()), nullptr);
    EXPECT_EQ(app.ui().drawList().size(), 1u);

    // The camera stands at z = -10 and looks towards positive z. Width zero is how a rectangle
    // behind it is reported.
    unit.transform().setPosition({0, 2, -20});  // behind the camera: not on screen
    EXPECT_EQ(fill.rectTransform()->screenRect().width, 0);
}
