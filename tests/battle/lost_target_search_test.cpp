// A unit that lost its target searches through an index kept between searches: every change that
// the plain scan would see makes the kept index stale, and the choice stays the scan's.

#include <gtest/gtest.h>

#include <functional>

#include "battle/lost_target_search.h"
#include "platform/app/app.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;
using battle::LostTargetSearch;

namespace {

// Seen from the origin, `near` is chosen; every change below puts another candidate first.
struct Foes {
    GameObject* near;
    GameObject* far;
    GameObject* holder;  // untagged, off to the side
    GameObject* held;    // tagged, the holder's child
};

// Distance from the origin sets the order: near at 10, held at 11, far at 20. Held's local (11, 0,
// 11) under a holder at (-11, 0, 0) puts it at (0, 0, 11) in the world. The holder has to exist
// first, because held takes its transform as parent.
Foes placeFoes(Scene& scene) {
    auto tagged = [&](const char* name, Vector3 at, Transform* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        o.setTag("Foe");
        o.transform().setLocalPosition(at);
        return &o;
    };
    GameObject& holder = scene.createObject("holder");
    holder.transform().setPosition({-11, 0, 0});
    return {tagged("near", {10, 0, 0}), tagged("far", {20, 0, 0}), &holder,
            tagged("held", {11, 0, 11}, &holder.transform())};
}

// One edit of the scene under a name that becomes part of the test's name, so names must be unique
// and hold only letters, digits or underscores.
struct Change {
    const char* name;
    std::function<void(Scene&, Foes&)> apply;
};

// GoogleTest finds this overload by the argument's type and prints the name; without it a failing
// parameter would show as raw bytes.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// Destroy, Deactivate and Retag take near out, which leaves held at 11. The others bring a
// candidate inside 10. Reparent keeps far's local (20, 0, 0), which under the holder is (9, 0, 0).
// TurnChildsParent swings held's offset onto the x axis, so it stands at about 15.6 - 11 = 4.6.
const Change changes[] = {
    {"Add", [](Scene& s, Foes&) { s.createObject("new").setTag("Foe"); }},
    {"Destroy", [](Scene& s, Foes& f) { s.destroyNow(*f.near); }},
    {"Deactivate", [](Scene&, Foes& f) { f.near->setActive(false); }},
    {"Retag", [](Scene&, Foes& f) { f.near->setTag("Friend"); }},
    {"MoveRoot",
     [](Scene&, Foes& f) {
         f.far->transform().setPosition({1, 0, 0});
     }},
    {"TranslateRoot",
     [](Scene&, Foes& f) {
         f.far->transform().translate({-19, 0, 0}, Space::World);
     }},
    {"SetRootLocalPosition",
     [](Scene&, Foes& f) {
         f.far->transform().setLocalPosition({0, 0, 1});
     }},
    {"Reparent", [](Scene&, Foes& f) { f.far->transform().setParent(&f.holder->transform(), false); }},
    {"MoveChild",
     [](Scene&, Foes& f) {
         // Local (10, 0, 0) under the holder at -11 is (-1, 0, 0) in the world, at distance 1.
         f.held->transform().setLocalPosition({10, 0, 0});
     }},
    {"MoveChildInWorld",
     [](Scene&, Foes& f) {
         f.held->transform().setPosition({0, 0, 1});
     }},
    {"MoveChildsParent",
     [](Scene&, Foes& f) {
         // Held's own local position is untouched, yet it now stands at (1, 0, 1), about 1.4 away.
         f.holder->transform().setPosition({-10, 0, -10});
     }},
    {"TurnChildsParent",
     [](Scene&, Foes& f) { f.holder->transform().setRotation(Quaternion::euler(0, 45, 0)); }},
    {"ScaleChildsParent",
     [](Scene&, Foes& f) {
         // Half scale shrinks held's offset to (5.5, 0, 5.5), so it stands at (-5.5, 0, 5.5),
         // about 7.8 away.
         f.holder->transform().setLocalScale({0.5f, 1, 0.5f});
     }},
};

class KeptLostTargetIndex : public testing::TestWithParam<Change> {};

TEST_P(KeptLostTargetIndex, GoesStaleOnEveryChangeTheScanWouldSee) {
    App app;
    Scene& scene = app.scene();
    Foes foes = placeFoes(scene);
    LostTargetSearch search;
    const Vector3 from{0, 0, 0};
    const Ref<GameObject> none;
    ASSERT_EQ(search.choose(scene, "Foe", from, none, true), foes.near);
    // Nothing changed since the first search, so this one must reuse the index: the build count
    // stays at one.
    ASSERT_EQ(search.choose(scene, "Foe", from, none, true), foes.near);
    EXPECT_EQ(search.builds(), 1u);

    GetParam().apply(scene, foes);
    // The plain scan keeps no index, so its answer is the reference for the search that follows.
    GameObject* scanned = LostTargetSearch::scan(scene, "Foe", from);
    ASSERT_NE(scanned, foes.near) << "the change must change the choice";
    EXPECT_EQ(search.choose(scene, "Foe", from, none, true), scanned);
    EXPECT_EQ(search.builds(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptLostTargetIndex, testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeptLostTargetIndex, ADeeperCandidateFollowsItsGrandparentThroughTheScan) {
    App app;
    Scene& scene = app.scene();
    Foes foes = placeFoes(scene);
    GameObject& grandparent = scene.createObject("grandparent");
    // False keeps the holder's local values, so under a grandparent without a placement of its own
    // held still starts at 11, behind near. Halving the grandparent's scale later brings held to
    // (0, 0, 5.5).
    foes.holder->transform().setParent(&grandparent.transform(), false);
    LostTargetSearch search;
    const Ref<GameObject> none;
    ASSERT_EQ(search.choose(scene, "Foe", {0, 0, 0}, none, true), foes.near);
    // Not a move of a root: only the grandparent's own count sees it.
    grandparent.transform().setLocalScale({0.5f, 1, 0.5f});
    EXPECT_EQ(search.choose(scene, "Foe", {0, 0, 0}, none, true), foes.held);
}

TEST(KeptLostTargetIndex, UnchangedPlacesKeepTheIndexThroughTurnsAndChildMovesElsewhere) {
    App app;
    Scene& scene = app.scene();
    Foes foes = placeFoes(scene);
    GameObject& bystander = scene.createObject("bystander");
    Transform& limb = scene.createObject("limb", &bystander.transform()).transform();
    LostTargetSearch search;
    const Ref<GameObject> none;
    ASSERT_EQ(search.choose(scene, "Foe", {0, 0, 0}, none, true), foes.near);
    // What a frame's units do between searches: turn to face, move their own parts.
    foes.near->transform().lookAt({0, 0, 5});
    // A turn about its own origin leaves held where it is, and the limb hangs under an untagged
    // object, so no candidate's place changes.
    foes.held->transform().setRotation(Quaternion::euler(0, 30, 0));
    limb.setLocalPosition({0, 1, 0});
    EXPECT_EQ(search.choose(scene, "Foe", {0, 0, 0}, none, true), foes.near);
    EXPECT_EQ(search.builds(), 1u);
}

}  // namespace
