#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/manager.h"
#include "battle/minimap.h"
#include "battle/minimap_projection.h"
#include "game_types.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/plot.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/user_interface.h"

using namespace platform;
using battle::Minimap;
using battle::MinimapProjection;

namespace {

// The Battle scene on a screen of that size, its battle started.
class MinimapBattle {
public:
    explicit MinimapBattle(int width = 1280, int height = 720, const char* scene = "Battle") {
        App::Options o;
        o.registerTypes = battle::test::registerGameTypes;
        o.screenWidth = width;
        o.screenHeight = height;
        app = std::make_unique<App>(o);
        app->scenes().loadSceneNow(scene);
        ticks(3);
        if (auto* manager = app->scene().findObjectOfType<battle::Manager>()) manager->startGame();
        ticks(3);
        map = app->scene().findObjectOfType<Minimap>();
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) app->tick(1.0 / 60);
    }
    void post(InputEvent e) { app->input().post(e); }

    // The screen pixel of the map that shows this ground place.
    Vector2 screenAt(Vector3 world) const {
        Rect r = map->plot->gameObject().getComponent<RectTransform>()->screenRect();
        MinimapProjection p({-22, -68, 44, 136},
                            map->plot->gameObject().getComponent<RectTransform>()->size());
        Vector2 f = p.toMap(world);
        return {r.x + f.x * r.width, r.y + f.y * r.height};
    }

    // Where the middle of the screen meets the ground.
    Vector3 lookedAt() const {
        const Camera* camera = Camera::main(app->scene());
        Ray ray = camera->screenPointToRay(
            Vector2{float(app->screen().width()) / 2, float(app->screen().height()) / 2});
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }

    GameObject& unit(const char* tag, Vector3 at) {
        GameObject& o = app->scene().createObject(std::string(tag) + " probe");
        o.setTag(tag);
        o.transform().setPosition(at);
        return o;
    }

    std::unique_ptr<App> app;
    Minimap* map = nullptr;
};

void expectNear(Vector2 a, Vector2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

}  // namespace

// The ground fits whole, unstretched and centred; x runs across, z up; places outside are held in.
TEST(MinimapProjection, FitsTheGroundUnstretchedWithTheNearEndAtTheBottom) {
    struct Case {
        Rect ground;
        Vector2 mapSize;
        Vector3 world;
        Vector2 map;
    } cases[] = {
        // 40 x 100 into a square: the height fills it, a tenth of the map per ten metres.
        {{-20, -50, 40, 100}, {100, 100}, {-20, 0, -50}, {0.3f, 0}},
        {{-20, -50, 40, 100}, {100, 100}, {20, 0, 50}, {0.7f, 1}},
        {{-20, -50, 40, 100}, {100, 100}, {0, 0, 0}, {0.5f, 0.5f}},
        {{-20, -50, 40, 100}, {100, 100}, {10, 3, 25}, {0.6f, 0.75f}},
        // Wider than the map: the width fills it.
        {{0, 0, 200, 50}, {100, 100}, {50, 0, 25}, {0.25f, 0.5f}},
        {{0, 0, 200, 50}, {100, 100}, {200, 0, 0}, {1, 0.375f}},
    };
    for (const Case& c : cases) {
        MinimapProjection p(c.ground, c.mapSize);
        ASSERT_TRUE(p.valid());
        std::string what = "world " + std::to_string(c.world.x) + ", " + std::to_string(c.world.z);
        expectNear(p.toMap(c.world), c.map, what);
        Vector3 back = p.toWorld(c.map);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f) << what;
        EXPECT_NEAR(back.z, c.world.z, 1e-3f) << what;
        EXPECT_EQ(back.y, 0) << what;
    }
    MinimapProjection p({-20, -50, 40, 100}, {100, 100});
    Vector3 beside = p.toWorld({0, 1.5f});
    EXPECT_FLOAT_EQ(beside.x, -20);
    EXPECT_FLOAT_EQ(beside.z, 50);
    EXPECT_FALSE(MinimapProjection({0, 0, 0, 10}, {100, 100}).valid());
    EXPECT_FALSE(MinimapProjection({0, 0, 10, 10}, {0, 100}).valid());
    EXPECT_EQ(MinimapProjection().toWorld({0.5f, 0.5f}), Vector3{});
}

// Each side's units are the dots of its side, where they stand, and they follow them as they move.
TEST(Minimap, TheDotsFollowEachSidesUnits) {
    MinimapBattle battle;
    ASSERT_NE(battle.map, nullptr);
    ASSERT_TRUE(battle.map->shown);
    std::size_t knights = battle.map->knightDots.size(), enemies = battle.map->enemyDots.size();
    GameObject& knight = battle.unit("Knight", {-10, 0, -20});
    GameObject& enemy = battle.unit("Enemy", {8, 0, 30});
    battle.ticks(1);
    ASSERT_EQ(battle.map->knightDots.size(), knights + 1);
    ASSERT_EQ(battle.map->enemyDots.size(), enemies + 1);
    MinimapProjection p({-22, -68, 44, 136},
                        battle.map->plot->gameObject().getComponent<RectTransform>()->size());
    expectNear(battle.map->knightDots.back(), p.toMap({-10, 0, -20}), "knight");
    expectNear(battle.map->enemyDots.back(), p.toMap({8, 0, 30}), "enemy");
    // The lane is taller than wide: the player's end at the bottom, the enemy's at the top.
    EXPECT_LT(battle.map->knightDots.back().y, 0.5f);
    EXPECT_GT(battle.map->enemyDots.back().y, 0.5f);

    knight.transform().setPosition({4, 0, 10});
    enemy.transform().setPosition({-6, 0, -40});
    battle.ticks(1);
    expectNear(battle.map->knightDots.back(), p.toMap({4, 0, 10}), "knight moved");
    expectNear(battle.map->enemyDots.back(), p.toMap({-6, 0, -40}), "enemy moved");

    // The plot draws one dot per unit, the ground, the path, every castle part and the camera's view.
    const Plot& plot = *battle.map->plot;
    EXPECT_EQ(plot.dots.size(), knights + enemies + 2);
    EXPECT_EQ(plot.areas.size(), 2u + 24u);
    ASSERT_EQ(plot.loops.size(), 1u);
    ASSERT_EQ(battle.map->cameraView.size(), 4u);

    battle.app->scene().destroy(knight);
    battle.ticks(2);
    EXPECT_EQ(battle.map->knightDots.size(), knights);
}

// The outline is where the camera sees the ground: its near edge below its far one, and the middle of
// the screen inside it.
TEST(Minimap, TheCameraViewOutlinesWhatTheCameraSees) {
    MinimapBattle battle;
    const std::vector<Vector2>& v = battle.map->cameraView;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_LT(v[0].y, v[1].y);
    EXPECT_LT(v[3].y, v[2].y);
    EXPECT_LT(v[0].x, v[3].x);
    EXPECT_LT(v[1].x, v[2].x);
    MinimapProjection p({-22, -68, 44, 136},
                        battle.map->plot->gameObject().getComponent<RectTransform>()->size());
    Vector2 middle = p.toMap(battle.lookedAt());
    EXPECT_GT(middle.y, v[0].y);
    EXPECT_LT(middle.y, v[1].y);
    // From the scene's camera the view is wider than the lane and reaches past its far end: the plot
    // draws the part of the ground inside it, a closed shape within the ground.
    ASSERT_EQ(battle.map->plot->loops.size(), 1u);
    Rect ground = p.groundOnMap();
    const std::vector<Vector2>& drawn = battle.map->plot->loops[0].points;
    ASSERT_GE(drawn.size(), 3u);
    for (Vector2 q : drawn) {
        EXPECT_GE(q.x, ground.x - 1e-4f);
        EXPECT_LE(q.x, ground.xMax() + 1e-4f);
        EXPECT_GE(q.y, ground.y - 1e-4f);
        EXPECT_LE(q.y, ground.yMax() + 1e-4f);
    }

    // Low and looking steeply down, the camera sees less than the lane: the outline is its view whole.
    Transform& t = Camera::main(battle.app->scene())->transform();
    t.setPosition({0, 12, -10});
    t.setRotation(Quaternion::euler(75, 0, 0));
    battle.ticks(1);
    ASSERT_EQ(battle.map->plot->loops.size(), 1u);
    const std::vector<Vector2>& whole = battle.map->plot->loops[0].points;
    ASSERT_EQ(whole.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) expectNear(whole[i], v[i], "corner " + std::to_string(i));
    Vector2 under = p.toMap(battle.lookedAt());
    EXPECT_NEAR(under.x, 0.5f, 1e-3f);
    EXPECT_GT(under.y, v[0].y);
    EXPECT_LT(under.y, v[1].y);
}

// A press or a tap on the map, or a drag across it, brings the place under it to the middle of the
// screen; the camera keeps its height and direction, and no unit is deployed through the map.
TEST(Minimap, APressOrTapOnTheMapMovesTheCameraThere) {
    enum class How { Mouse, Tap, Drag };
    for (How how : {How::Mouse, How::Tap, How::Drag}) {
        MinimapBattle battle;
        const Camera* camera = Camera::main(battle.app->scene());
        ASSERT_NE(camera, nullptr);
        Vector3 before = camera->transform().position();
        Quaternion turn = camera->transform().rotation();
        std::size_t knights = battle.app->scene().findAllWithTag("Knight").size();
        Vector3 place{6, 0, 35};
        Vector2 at = battle.screenAt(place);
        ASSERT_EQ(battle.app->ui().hitTest(at), battle.map->view.get()) << "the map takes the press";
        switch (how) {
            case How::Mouse:
                battle.post({.kind = InputEvent::Kind::PointerMove, .position = at});
                battle.post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
                battle.ticks(1);
                battle.post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
                break;
            case How::Tap:
                battle.post({.kind = InputEvent::Kind::Touch,
                             .position = at,
                             .finger = 0,
                             .phase = TouchPhase::Began});
                battle.ticks(1);
                battle.post({.kind = InputEvent::Kind::Touch,
                             .position = at,
                             .finger = 0,
                             .phase = TouchPhase::Ended});
                break;
            case How::Drag: {
                Vector2 start = battle.screenAt({-8, 0, -30});
                battle.post({.kind = InputEvent::Kind::PointerMove, .position = start});
                battle.post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
                battle.ticks(1);
                battle.post({.kind = InputEvent::Kind::PointerMove, .position = at});
                battle.ticks(1);
                battle.post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
                break;
            }
        }
        battle.ticks(2);
        std::string what = how == How::Mouse ? "mouse" : how == How::Tap ? "tap" : "drag";
        Vector3 looked = battle.lookedAt();
        // A pixel of the map is about a third of a metre at 720p.
        EXPECT_NEAR(looked.x, place.x, 0.6f) << what;
        EXPECT_NEAR(looked.z, place.z, 0.6f) << what;
        Vector3 after = camera->transform().position();
        EXPECT_FLOAT_EQ(after.y, before.y) << what;
        EXPECT_GT(after.z, before.z + 30) << what;
        EXPECT_EQ(camera->transform().rotation(), turn) << what;
        EXPECT_EQ(battle.app->scene().findAllWithTag("Knight").size(), knights) << what;
    }
}

// The button hides the map, which then takes no press and shows nothing, and shows it again.
TEST(Minimap, TheButtonShowsAndHidesIt) {
    MinimapBattle battle;
    Ref<GameObject> button = battle.app->scene().findByPath("Canvas/Game panel/Show\\/hide minimap");
    ASSERT_TRUE(button);
    Vector2 onButton = button->getComponent<RectTransform>()->screenRect().center();
    Vector2 onMap = battle.screenAt({0, 0, 0});
    auto click = [&](Vector2 at) {
        battle.post({.kind = InputEvent::Kind::PointerMove, .position = at});
        battle.post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
        battle.ticks(1);
        battle.post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
        battle.ticks(1);
    };
    for (bool shownAfter : {false, true, false}) {
        click(onButton);
        EXPECT_EQ(battle.map->shown, shownAfter);
        EXPECT_EQ(battle.map->view->activeInHierarchy(), shownAfter);
        EXPECT_EQ(battle.map->cameraView.empty(), !shownAfter);
        EXPECT_EQ(battle.map->plot->loops.empty(), !shownAfter);
        EXPECT_EQ(battle.app->ui().hitTest(onMap) == battle.map->view.get(), shownAfter);
    }
    // Hidden, a press where the map was does not move the camera through it.
    Vector3 before = Camera::main(battle.app->scene())->transform().position();
    PointerEventData press;
    press.position = onMap;
    battle.map->onPointerDown(press);
    EXPECT_EQ(Camera::main(battle.app->scene())->transform().position(), before);
}
