#include <gtest/gtest.h>

#include "duel_rig.h"
#include "duel/unit.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace duel::test {
namespace {

using platform::InputEvent;
using platform::Vector3;

std::vector<Unit*> unitsOf(Player& p, const std::string& tag) {
    std::vector<Unit*> out;
    for (Unit* u : p.scene().findObjectsOfType<Unit>())
        if (u->gameObject().tag() == tag) out.push_back(u);
    return out;
}

// A primary press on the ground point, as the player would make it, seen through the device's camera.
void pressAt(Player& p, Vector3 world) {
    auto* camera = platform::Camera::main(p.scene());
    ASSERT_NE(camera, nullptr);
    Vector3 s = camera->worldToScreenPoint(world);
    ASSERT_GT(s.z, 0);
    p.app->input().post({.kind = InputEvent::Kind::PointerMove, .position = {s.x, s.y}});
    p.app->input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
}

class DuelUnits : public ::testing::Test {
protected:
    void SetUp() override { rig.startDuel(ann, bob); }
    void release() {
        for (Player* p : {&ann, &bob}) p->app->input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    }
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

TEST_F(DuelUnits, BothPlayersDeployAndTheirUnitsMeet) {
    // The client's gold is earned, as the master client counts it too.
    ASSERT_TRUE(rig.stepUntil([&] { return bob.castle(true)->gold >= 100; }));
    ann.castle(true)->gold = 100;
    bob.castle(true)->gold = 100;
    pressAt(ann, {-10, 0, 0});
    pressAt(bob, {10, 0, 0});
    rig.step();
    release();
    EXPECT_EQ(ann.castle(true)->gold, 0);
    EXPECT_EQ(bob.castle(true)->gold, 0);
    ASSERT_TRUE(rig.stepUntil([&] {
        for (Player* p : {&ann, &bob})
            if (unitsOf(*p, "Master Unit").size() != 1 || unitsOf(*p, "Client Unit").size() != 1) return false;
        return true;
    }, 60)) << [&] {
        std::string all;
        for (Player* p : {&ann, &bob}) {
            for (Unit* u : p->scene().findObjectsOfType<Unit>()) all += u->gameObject().tag() + "; ";
            for (const auto& l : p->app->log().lines()) all += l + "\n";
        }
        return all;
    }();
    Unit* annsOwn = unitsOf(ann, "Master Unit")[0];
    EXPECT_TRUE(annsOwn->local);
    EXPECT_FALSE(unitsOf(ann, "Client Unit")[0]->local);
    EXPECT_TRUE(unitsOf(bob, "Client Unit")[0]->local);
    EXPECT_FALSE(unitsOf(bob, "Master Unit")[0]->local);
    // They fight until one falls, on the master client, and the other device sees it go.
    ASSERT_TRUE(rig.stepUntil([&] { return ann.scene().findObjectsOfType<Unit>().size() < 2; }, 60 * 30));
    rig.step(30);
    EXPECT_EQ(bob.scene().findObjectsOfType<Unit>().size(), ann.scene().findObjectsOfType<Unit>().size());
    // Alike as they are, both may fall in the same frame; each death counts once.
    int left = int(ann.scene().findObjectsOfType<Unit>().size());
    EXPECT_EQ(ann.castle(true)->masterKills + ann.castle(true)->clientKills, 2 - left);
}

}  // namespace
}  // namespace duel::test
