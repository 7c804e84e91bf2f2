#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_types.h"
#include "battle/manager.h"
#include "battle/minimap.h"
#include "platform/app/app.h"
#include "platform/core/rect.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/plot.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"

using namespace platform;

namespace {

struct ScreenShape {
    const char* name;
    int width, height;
};

constexpr ScreenShape shapes[] = {
    {"1080p", 1920, 1080}, {"720p", 1280, 720}, {"phone portrait", 1080, 2340}, {"phone landscape", 2340, 1080}};

// The battle's types on a screen of that size.
App::Options screenOptions(int width, int height) {
    App::Options o;
    o.registerTypes = battle::test::registerGameTypes;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}

// A widget that answers the pointer: a button, a slider, a touch control, a unit button.
bool answersPointer(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const PointerDownHandler*>(c.get()) || dynamic_cast<const PointerClickHandler*>(c.get()) ||
            dynamic_cast<const PointerUpHandler*>(c.get()))
            return true;
    return false;
}

bool related(const GameObject& a, const GameObject& b) {
    return &a == &b || a.transform().isChildOf(b.transform()) || b.transform().isChildOf(a.transform());
}

bool overlap(const Rect& a, const Rect& b) {
    // Touching edges are not an overlap; a tenth of a pixel absorbs rounding.
    constexpr float e = 0.1f;
    return a.x + e < b.xMax() && b.x + e < a.xMax() && a.y + e < b.yMax() && b.y + e < a.yMax();
}

std::string describe(const GameObject& o, const Rect& r) {
    std::ostringstream s;
    s << o.path() << " [" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "]";
    return s.str();
}

struct Widget {
    const GameObject* object;
    Rect rect;
    bool interactive;
};

// The scene on a screen of that shape, its battle started, and every graphic that takes the pointer.
std::vector<Widget> battleWidgets(App& app, const char* scene) {
    app.scenes().loadSceneNow(scene);
    for (int i = 0; i < 3; ++i) app.tick(1.0 / 60);
    if (auto* manager = app.scene().findObjectOfType<battle::Manager>()) manager->startGame();
    for (int i = 0; i < 3; ++i) app.tick(1.0 / 60);
    std::vector<Widget> out;
    for (const UiDrawItem& item : app.ui().drawList()) {
        if (!item.takesPointer || item.alpha <= 0) continue;
        const GameObject& o = item.graphic->gameObject();
        out.push_back({&o, item.screenRect, answersPointer(o)});
    }
    return out;
}

// The battle's readouts, which no control and no other readout may cover: the gold, both castles'
// bars with their captions above them, the unit counts.
std::vector<Widget> readouts(App& app) {
    std::vector<Widget> out;
    for (const char* path : {"Canvas/Game panel/Gold", "Canvas/Game panel/Player castle strength",
                             "Canvas/Game panel/Player castle strength/Caption",
                             "Canvas/Game panel/Enemy castle strength",
                             "Canvas/Game panel/Enemy castle strength/Caption",
                             "Canvas/Game panel/Amount of units label"}) {
        Ref<GameObject> o = app.scene().findByPath(path);
        EXPECT_TRUE(o) << path;
        if (!o) continue;
        out.push_back({o.get(), o->getComponent<RectTransform>()->screenRect(), false});
    }
    return out;
}

}  // namespace

// No control lies under another control or under a panel it does not belong to, and every control is
// wholly on screen, on each screen shape the game is played on, in the desktop and the touch layout.
TEST(BattleLayout, NoControlOverlapsAnotherOnAnyScreenShape) {
    for (const char* scene : {"Battle", "Battle Mobile"}) {
        for (const ScreenShape& shape : shapes) {
            App app(screenOptions(shape.width, shape.height));
            std::vector<Widget> widgets = battleWidgets(app, scene);
            std::string where = std::string(scene) + " at " + shape.name;
            int controls = 0;
            for (const Widget& a : widgets) {
                if (!a.interactive) continue;
                ++controls;
                EXPECT_TRUE(a.rect.x >= 0 && a.rect.y >= 0 && a.rect.xMax() <= shape.width + 0.5f &&
                            a.rect.yMax() <= shape.height + 0.5f)
                    << where << ": off screen: " << describe(*a.object, a.rect);
                for (const Widget& b : widgets) {
                    if (&a == &b || related(*a.object, *b.object)) continue;
                    // Each pair of controls once; a control against every panel.
                    if (b.interactive && b.object < a.object) continue;
                    EXPECT_FALSE(overlap(a.rect, b.rect))
                        << where << ": " << describe(*a.object, a.rect) << " overlaps " << describe(*b.object, b.rect);
                }
            }
            std::vector<Widget> shown = readouts(app);
            for (const Widget& a : shown) {
                for (const Widget& b : shown)
                    if (a.object < b.object && !related(*a.object, *b.object))
                        EXPECT_FALSE(overlap(a.rect, b.rect))
                            << where << ": " << describe(*a.object, a.rect) << " overlaps " << describe(*b.object, b.rect);
                for (const Widget& b : widgets)
                    if (b.interactive)
                        EXPECT_FALSE(overlap(a.rect, b.rect))
                            << where << ": " << describe(*b.object, b.rect) << " covers " << describe(*a.object, a.rect);
            }
            // The top column, the troop buttons, selection and bomb at the least.
            EXPECT_GE(controls, 9) << where;
        }
    }
}

// The minimap is shown at the start, wholly on screen, under no other widget that takes the pointer
// and over no readout, and large enough to read: a map a few hundred pixels tall, dots of three pixels.
TEST(BattleLayout, TheMinimapIsReadableAndClearOfEveryOtherWidget) {
    for (const char* scene : {"Battle", "Battle Mobile"}) {
        for (const ScreenShape& shape : shapes) {
            App app(screenOptions(shape.width, shape.height));
            std::vector<Widget> widgets = battleWidgets(app, scene);
            std::string where = std::string(scene) + " at " + shape.name;
            auto* map = app.scene().findObjectOfType<battle::Minimap>();
            ASSERT_NE(map, nullptr) << where;
            ASSERT_TRUE(map->view && map->plot) << where;
            ASSERT_TRUE(map->view->activeInHierarchy()) << where;
            const Widget* view = nullptr;
            for (const Widget& w : widgets)
                if (w.object == map->view.get()) view = &w;
            ASSERT_NE(view, nullptr) << where << ": the map takes the pointer";
            Rect r = view->rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= shape.width + 0.5f && r.yMax() <= shape.height + 0.5f)
                << where << ": off screen: " << describe(*view->object, r);
            for (const Widget& b : widgets) {
                if (related(*view->object, *b.object)) continue;
                EXPECT_FALSE(overlap(r, b.rect))
                    << where << ": " << describe(*view->object, r) << " overlaps " << describe(*b.object, b.rect);
            }
            for (const Widget& b : readouts(app))
                EXPECT_FALSE(overlap(r, b.rect))
                    << where << ": " << describe(*view->object, r) << " covers " << describe(*b.object, b.rect);
            const RectTransform* plotRect = map->plot->gameObject().getComponent<RectTransform>();
            EXPECT_GE(plotRect->screenRect().height, 150) << where;
            EXPECT_GE(map->plot->dotSize * plotRect->canvas()->scale(), 3) << where;
            EXPECT_FALSE(map->knightDots.empty() && map->cameraView.empty()) << where << ": nothing drawn";
        }
    }
}

// The top-right buttons form one column: one right edge, one size, one even step, one look.
TEST(BattleLayout, TheTopRightButtonsAreOneColumnAlike) {
    for (const ScreenShape& shape : shapes) {
        App app(screenOptions(shape.width, shape.height));
        battleWidgets(app, "Battle");
        const char* column[] = {"Canvas/Game panel/Mission button", "Canvas/Game panel/Show\\/hide minimap",
                                "Canvas/Game panel/Surrender button", "Settings menu/Settings button",
                                "Canvas/Game panel/Pause button"};
        std::vector<Rect> rects;
        std::vector<std::string> looks;
        for (const char* path : column) {
            Ref<GameObject> b = app.scene().findByPath(path);
            ASSERT_TRUE(b) << path;
            rects.push_back(b->getComponent<RectTransform>()->screenRect());
            looks.push_back(b->getComponent<Image>()->sprite.name);
        }
        for (std::size_t i = 1; i < rects.size(); ++i) {
            std::string what = std::string(shape.name) + ": " + column[i];
            EXPECT_NEAR(rects[i].xMax(), rects[0].xMax(), 0.5f) << what;
            EXPECT_NEAR(rects[i].width, rects[0].width, 0.5f) << what;
            EXPECT_NEAR(rects[i].height, rects[0].height, 0.5f) << what;
            EXPECT_NEAR(rects[i - 1].y - rects[i].y, rects[0].y - rects[1].y, 0.5f) << what;
            EXPECT_EQ(looks[i], looks[0]) << what;
        }
    }
}

// A touch screen has no keyboard, so the touch layout names no keys.
TEST(BattleLayout, TheTouchLayoutShowsNoKeyboardHints) {
    App app(screenOptions(1080, 2340));
    battleWidgets(app, "Battle Mobile");
    int texts = 0;
    for (const UiDrawItem& item : app.ui().drawList()) {
        const auto* label = dynamic_cast<const Text*>(item.graphic);
        if (!label) continue;
        ++texts;
        for (const char* key : {"(space)", "(P)", "(Esc", "(W", "key"})
            EXPECT_EQ(label->text.find(key), std::string::npos)
                << label->gameObject().path() << ": \"" << label->text << "\"";
    }
    EXPECT_GT(texts, 5);
}
