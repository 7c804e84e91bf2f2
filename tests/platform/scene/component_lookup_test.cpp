// Look-ups by type remember, per exact class, what each class was asked to be: a component of a
// derived class must still be found by its base, and one class's answer must not stand for another's.

#include <gtest/gtest.h>

#include <functional>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/cached_component.h"
#include "platform/scene/game_object.h"

using namespace platform;

namespace {

struct Unit : Behaviour {};
struct Archer : Unit {};
struct Knight : Unit {};
struct Banner : Component {};
// Not a component: reached by a cast across from the component that also is one.
struct Targetable {
    virtual ~Targetable() = default;
};
struct Tower : Behaviour, Targetable {};

TEST(ComponentLookup, FindsByExactClassBaseOrInterfaceAndAsksEachClassApart) {
    App app;
    Scene& scene = app.scene();
    auto& archerObject = scene.createObject("archer");
    auto& banner = archerObject.addComponent<Banner>();
    auto& archer = archerObject.addComponent<Archer>();
    auto& knightObject = scene.createObject("knight");
    auto& knight = knightObject.addComponent<Knight>();
    auto& towerObject = scene.createObject("tower");
    auto& tower = towerObject.addComponent<Tower>();

    // Each pass asks again, so the second is answered from what the first remembered.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(archerObject.getComponent<Archer>(), &archer);
        EXPECT_EQ(archerObject.getComponent<Unit>(), &archer);
        EXPECT_EQ(archerObject.getComponent<Behaviour>(), &archer);
        EXPECT_EQ(archerObject.getComponent<Knight>(), nullptr);
        EXPECT_EQ(archerObject.getComponent<Banner>(), &banner);
        EXPECT_EQ(archerObject.getComponent<Component>(), &archerObject.transform());
        EXPECT_EQ(archerObject.getComponent<Transform>(), &archerObject.transform());
        EXPECT_EQ(archerObject.getComponents<Component>().size(), 3u);
        EXPECT_EQ(knightObject.getComponent<Unit>(), &knight);
        EXPECT_EQ(knightObject.getComponent<Archer>(), nullptr);
        EXPECT_EQ(towerObject.getComponent<Targetable>(), static_cast<Targetable*>(&tower));
        EXPECT_EQ(towerObject.getComponent<Unit>(), nullptr);
        EXPECT_EQ(scene.findObjectsOfType<Unit>(), (std::vector<Unit*>{&archer, &knight}));
    }
}

// The scene keeps each class's components in creation order, leaving holes where some went until a
// frame's end closes them up: a look-up over several classes still answers in creation order.
TEST(ComponentLookup, ObjectsOfTypeComeInCreationOrderThroughDestructionAndClosingUp) {
    App app;
    Scene& scene = app.scene();
    std::vector<Unit*> made;
    for (int i = 0; i < 12; ++i) {
        auto& go = scene.createObject("unit " + std::to_string(i));
        made.push_back(i % 3 ? static_cast<Unit*>(&go.addComponent<Archer>()) : &go.addComponent<Knight>());
    }
    auto living = [&] {
        std::vector<Unit*> out;
        for (Unit* u : made)
            if (u) out.push_back(u);
        return out;
    };
    // Most of the archers and the first knight go, enough to close up; then two more without it.
    std::vector<Unit*> all = living();
    for (int i : {0, 1, 2, 4, 5, 7, 8}) {
        scene.destroy(made[std::size_t(i)]->gameObject());
        made[std::size_t(i)] = nullptr;
    }
    EXPECT_EQ(scene.findObjectsOfType<Unit>(), all);  // still found until the frame ends
    app.tick(1.0 / 60);
    EXPECT_EQ(scene.findObjectsOfType<Unit>(), living());
    made[3]->gameObject().setActive(false);
    made[3] = nullptr;
    scene.destroyNow(made[10]->gameObject());
    made[10] = nullptr;
    auto& late = scene.createObject("late").addComponent<Archer>();
    made.push_back(&late);
    EXPECT_EQ(scene.findObjectsOfType<Unit>(), living());
    EXPECT_EQ(scene.findObjectOfType<Unit>(), living().front());
    EXPECT_EQ(scene.findObjectOfType<Knight>(), made[6]);
    EXPECT_EQ(scene.findObjectsOfType<Archer>(), (std::vector<Archer*>{static_cast<Archer*>(made[11]), &late}));
}

}  // namespace

// A remembered look-up answers what getComponent would, through every change that could fool it.
TEST(ComponentLookup, ACachedComponentAnswersAsTheLookUpDoes) {
    App app;
    Scene& scene = app.scene();
    GameObject& first = scene.createObject("first");
    GameObject& second = scene.createObject("second");
    first.addComponent<Knight>();
    second.addComponent<Archer>();
    CachedComponent<Unit> cached;
    struct Step {
        const char* what;
        std::function<void()> change;
        GameObject* asked;
    };
    const Step steps[] = {
        {"first ask", [] {}, &first},
        {"asked again", [] {}, &first},
        {"another object", [] {}, &second},
        {"back", [] {}, &first},
        {"a second unit added after the first", [&] { first.addComponent<Archer>(); }, &first},
        {"the first unit gone", [&] { scene.destroyNow(*first.getComponent<Knight>()); }, &first},
        {"every unit gone", [&] { scene.destroyNow(*first.getComponent<Archer>()); }, &first},
        {"one added again", [&] { first.addComponent<Knight>(); }, &first},
        {"nothing asked about", [] {}, nullptr},
    };
    for (const Step& s : steps) {
        s.change();
        Unit* expected = s.asked ? s.asked->getComponent<Unit>() : nullptr;
        EXPECT_EQ(cached.of(s.asked), expected) << s.what;
    }
}
