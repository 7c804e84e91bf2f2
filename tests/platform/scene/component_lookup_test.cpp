// Look-ups by type remember, per exact class, what each class was asked to be: a component of a
// derived class must still be found by its base, and one class's answer must not stand for another's.

#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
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

}  // namespace
