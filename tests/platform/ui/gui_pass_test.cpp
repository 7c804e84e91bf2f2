/*
 * Checks what the interface layer records and reports: boxes drawn in code, the cursor, widget
 * centres and named sprites. A tick calls update and then onGUI, whose boxes stay in the interface
 * until the next pass replaces them; dumpInterface then copies boxes and cursor into JSON. The
 * sprite tests parse small documents directly, then look names up in the library that belongs to
 * an app.
 */
#include "platform/content/content.h"
#include "platform/app/scenario_support.h"
#include "platform/ui/cursor.h"
#include "platform/ui/gui.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using test::UiTest;

namespace {

// Draws one box per frame number so far, up to three, then none.
class BoxDrawer : public Behaviour {
public:
    int frames = 0;
    GUIStyle style;
    void update() override { ++frames; }
    void onGUI() override {
        // From the fourth frame on nothing is drawn, which lets the test see that an empty pass
        // also clears the boxes of the one before.
        if (frames > 3) return;
        // Box i starts at x = 10 * i, so frame 3 draws at 0, 10 and 20 and the last box identifies
        // the frame.
        for (int i = 0; i < frames; ++i) GUI::box(app(), {float(10 * i), 20, 30, 40}, style);
    }
};

class UIGui : public UiTest {};

}  // namespace

TEST_F(UIGui, BoxesOfEachFramesPassAreKeptUntilTheNextPass) {
    auto& drawer = app.scene().createObject("Drawer").addComponent<BoxDrawer>();
    drawer.style.background = {1, 0, 0, 0.5f};
    GUI::box(app, {0, 0, 5, 5}, drawer.style);  // outside the pass: ignored
    EXPECT_TRUE(app.ui().guiBoxes().empty());
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        tick();
        // On frame 3 the size must be 3; if passes piled up it would be 1 + 2 + 3 = 6.
        ASSERT_EQ(app.ui().guiBoxes().size(), frame);
        EXPECT_EQ(app.ui().guiBoxes().back().rect, (Rect{float(10 * (frame - 1)), 20, 30, 40}));
        EXPECT_EQ(app.ui().guiBoxes().back().style.background, (Color{1, 0, 0, 0.5f}));
    }
    // Taken before the next tick, while the boxes of frame 3 are still held.
    Json dump;
    scenario_support::dumpInterface(app, dump);
    EXPECT_EQ(dump["gui"].size(), 3u);
    EXPECT_EQ(dump["gui"][1]["rect"], Json::parse("[10, 20, 30, 40]"));
    tick();
    EXPECT_TRUE(app.ui().guiBoxes().empty());
}

TEST_F(UIGui, CursorAndItsHotspotAppearInTheDump) {
    Json dump;
    scenario_support::dumpInterface(app, dump);
    EXPECT_TRUE(dump["cursor"].is_null());
    Cursor::set(app, Sprite{"cursor"}, {4, 2});
    EXPECT_EQ(Cursor::current(app).sprite.name, "cursor");
    // Dumps into the same object again, so the null cursor from the first dump has to be
    // overwritten.
    scenario_support::dumpInterface(app, dump);
    EXPECT_EQ(dump["cursor"], Json::parse(R"({ "sprite": "cursor", "hotspot": [4, 2] })"));
}

// The centre is 100 + 300 / 2 = 250 and 200 + 50 / 2 = 225. An object without a rectangle gives an
// empty result, so a caller must test it before use.
TEST_F(UIGui, WidgetCentreIsWhereAScenarioClicks) {
    auto& root = canvas();
    auto& go = widget("Start", root, {100, 200, 300, 50});
    auto centre = scenario_support::widgetCenter(app, go);
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, (Vector2{250, 225}));
    EXPECT_FALSE(scenario_support::widgetCenter(app, app.scene().createObject("Plain")));
}

TEST(WidgetSprites, LibraryReadsShapesAndNamesFaults) {
    auto looks = SpriteLibrary::parse(Json::parse(R"({ "sprites": {
        "knight": { "shape": "roundedBox", "color": [0.2, 0.4, 0.9], "label": "K" },
        "plain": {} } })"),
                                      "sprites.json");
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks["knight"].shape, SpriteShape::RoundedBox);
    EXPECT_EQ(looks["knight"].label, "K");
    // An entry with no fields is valid and takes its colour from the default.
    EXPECT_EQ(looks["plain"].color, Color::white());

    struct Case {
        const char* doc;
        // A fragment looked for in the error message. For the two misspelled keys it is just the
        // key, so the rest of the wording may change.
        const char* fault;
    } cases[] = {
        {R"({ "sprites": { "a": { "shape": "star" } } })", "/sprites/a/shape: unknown shape \"star\""},
        {R"({ "sprites": { "a": { "color": [1, 2] } } })", "/sprites/a/color: expected [r, g, b]"},
        {R"({ "sprites": { "a": { "colour": [1, 1, 1] } } })", "colour"},
        {R"({ "sprite": {} })", "sprite"},
    };
    for (const auto& c : cases) {
        try {
            SpriteLibrary::parse(Json::parse(c.doc), "sprites.json");
            // Reached if the faulty document was accepted; the failure is recorded without leaving
            // the loop, so the later cases still run.
            ADD_FAILURE() << c.doc;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(WidgetSprites, ContentSpritesAreFoundAndUnknownNamesLoggedOnce) {
    App app;
    SpriteLibrary& sprites = app.ui().sprites();
    EXPECT_GT(sprites.size(), 0u);
    EXPECT_NE(sprites.find("knight"), nullptr);
    EXPECT_EQ(sprites.find(""), nullptr);
    EXPECT_EQ(sprites.find("no such sprite"), nullptr);
    // The second lookup of the same missing name must add no line, hence the count of one below.
    sprites.find("no such sprite");
    int lines = 0;
    // Each comparison adds 0 or 1, which counts the log lines that hold the name.
    for (const auto& l : app.log().lines()) lines += l.find("no such sprite") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
