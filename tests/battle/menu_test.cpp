/*
 * Loads the real menu scene in an App and works its buttons through posted input events, as a
 * player would, then checks which scene is active and which panels show. A button's place is read
 * from its laid-out rectangle, and each event needs a tick before the next so that press and
 * release fall in different frames. The tests cover the way into the battle scenes and the help
 * panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_types.h"
#include "battle/shop.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace {

// The menu scene of the content, pressed by the mouse or by a finger.
struct MenuRun {
    MenuRun() : app(options()) {
        app.scenes().loadSceneNow("Menu");
        run(2);
    }
    // Static because it runs in the initialiser of app, before that member exists. The types have
    // to be registered by the time the scene loads.
    static App::Options options() {
        App::Options o;
        o.registerTypes = battle::test::registerGameTypes;
        return o;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) app.tick(1.0 / 60);
    }
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. A
    // missing path is reported and gives (0, 0), so the test goes on. An object that is found must
    // have a RectTransform.
    Vector2 centre(const std::string& path) {
        Ref<GameObject> o = app.scene().findByPath(path);
        EXPECT_TRUE(o) << path;
        return o ? o->getComponent<RectTransform>()->screenRect().center() : Vector2{};
    }
    void click(const std::string& path) {
        // The place is taken before any event is posted, because the press may replace the scene
        // and the button with it.
        Vector2 at = centre(path);
        app.input().post({.kind = InputEvent::Kind::PointerMove, .position = at});
        run(1);
        app.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        run(1);
        app.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        run(2);
    }
    void tap(const std::string& path) {
        Vector2 at = centre(path);
        app.input().post({.kind = InputEvent::Kind::Touch, .position = at, .finger = 0, .phase = TouchPhase::Began});
        run(1);
        app.input().post({.kind = InputEvent::Kind::Touch, .position = at, .finger = 0, .phase = TouchPhase::Ended});
        run(2);
    }
    // A path that finds nothing also counts as not shown. An active object under an inactive
    // parent is not shown either.
    bool shown(const std::string& path) {
        Ref<GameObject> o = app.scene().findByPath(path);
        return o && o->activeInHierarchy();
    }

    App app;
};

}  // namespace

TEST(Menu, EachChoiceOpensItsBattleTheTouchLayoutForAFinger) {
    struct Case {
        const char* button;
        bool finger;
        const char* scene;
        bool shopOpen;
    } cases[] = {{"Canvas/Menu panel/Battle button", false, "Battle", false},
                 {"Canvas/Menu panel/Battle button", true, "Battle Mobile", false},
                 {"Canvas/Menu panel/Touch battle button", false, "Battle Mobile", false},
                 {"Canvas/Menu panel/Shop button", false, "Battle", true},
                 {"Canvas/Menu panel/Shop button", true, "Battle Mobile", true}};
    // Each case gets a new App, since the one before has left the menu and may have changed shared
    // values.
    for (const Case& c : cases) {
        MenuRun menu;
        if (c.finger)
            menu.tap(c.button);
        else
            menu.click(c.button);
        std::string what = std::string(c.button) + (c.finger ? " tapped" : " clicked");
        EXPECT_EQ(menu.app.scenes().activeSceneName(), c.scene) << what;
        EXPECT_EQ(menu.shown("Canvas/Unit shop/shop panel"), c.shopOpen) << what;
        EXPECT_FALSE(battle::Shop::shared(menu.app).openOnStart) << what << ": the request is used up";
    }
}

TEST(Menu, HowToPlayOpensOverTheMenuAndCloses) {
    MenuRun menu;
    EXPECT_FALSE(menu.shown("Canvas/How to play"));
    menu.click("Canvas/Menu panel/How to play button");
    ASSERT_TRUE(menu.shown("Canvas/How to play"));
    for (const char* row : {"Row 1", "Row 3", "Row 4", "Row 5", "Row 6"})
        EXPECT_TRUE(menu.shown(std::string("Canvas/How to play/") + row)) << row;
    EXPECT_TRUE(menu.shown("Canvas/How to play/Row 3/Mouse and keyboard"));
    EXPECT_TRUE(menu.shown("Canvas/How to play/Row 3/Touch"));
    menu.click("Canvas/How to play/Close button");
    EXPECT_FALSE(menu.shown("Canvas/How to play"));
    // Opening and closing the help must not load a scene: it only switches objects within the
    // menu.
    EXPECT_EQ(menu.app.scenes().activeSceneName(), "Menu");
}
