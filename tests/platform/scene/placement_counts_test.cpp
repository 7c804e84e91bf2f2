// The counts a kept view of a tag's objects checks: the tag list's stamp, the count of root moves,
// and a parent's count of what places its children. Each moves on the changes that can alter what a
// walk of the tag's objects sees, and stays put on those that cannot.

#include <gtest/gtest.h>

#include <functional>

#include "platform/app/app.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

struct Fixture {
    Scene& scene;
    GameObject& member;  // a tagged root
    GameObject& holder;  // an untagged root
    GameObject& held;    // a tagged child of holder
};

struct Change {
    const char* name;
    std::function<void(Fixture&)> apply;
    bool tag, roots, parent;  // which counts move
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

const Change changes[] = {
    {"TaggedObjectMade", [](Fixture& f) { f.scene.createObject("new").setTag("Foe"); }, true, false, false},
    {"TaggedObjectDestroyed", [](Fixture& f) { f.scene.destroyNow(f.member); }, true, false, false},
    {"TaggedObjectSwitchedOff", [](Fixture& f) { f.member.setActive(false); }, true, false, false},
    {"ParentSwitchedOff", [](Fixture& f) { f.holder.setActive(false); }, true, false, false},
    {"ActiveObjectSwitchedOn", [](Fixture& f) { f.member.setActive(true); }, false, false, false},
    {"Retagged", [](Fixture& f) { f.member.setTag("Friend"); }, true, false, false},
    {"RootMoved",
     [](Fixture& f) {
         f.member.transform().setPosition({1, 2, 3});
     },
     false, true, false},
    {"RootTranslated",
     [](Fixture& f) {
         f.member.transform().translate({1, 0, 0});
     },
     false, true, false},
    {"RootTurned", [](Fixture& f) { f.member.transform().setRotation(Quaternion::euler(0, 30, 0)); }, false,
     false, false},
    // Kept in place in the world: set anew under the holder.
    {"Reparented", [](Fixture& f) { f.member.transform().setParent(&f.holder.transform()); }, false, true,
     true},
    {"ReparentedKeepingLocalPlace",
     [](Fixture& f) { f.member.transform().setParent(&f.holder.transform(), false); }, false, true, false},
    {"ChildMoved",
     [](Fixture& f) {
         f.held.transform().setLocalPosition({0, 0, 4});
     },
     false, false, true},
    {"ChildTurned", [](Fixture& f) { f.held.transform().setRotation(Quaternion::euler(0, 30, 0)); }, false,
     false, false},
    {"ParentMoved",
     [](Fixture& f) {
         f.holder.transform().setPosition({5, 0, 0});
     },
     false, true, true},
    {"ParentTurned", [](Fixture& f) { f.holder.transform().setRotation(Quaternion::euler(0, 30, 0)); }, false,
     false, true},
    {"ParentScaled",
     [](Fixture& f) {
         f.holder.transform().setLocalScale({2, 2, 2});
     },
     false, false, true},
};

class PlacementCounts : public testing::TestWithParam<Change> {};

TEST_P(PlacementCounts, MoveOnTheChangesAWalkOfTheTagWouldSee) {
    App app;
    Scene& scene = app.scene();
    GameObject& member = scene.createObject("member");
    member.setTag("Foe");
    GameObject& holder = scene.createObject("holder");
    GameObject& held = scene.createObject("held", &holder.transform());
    held.setTag("Foe");
    Fixture f{scene, member, holder, held};
    const std::uint64_t tag = scene.tagChanges("Foe"), roots = scene.rootMoves(),
                        parent = holder.transform().childPlacement();
    GetParam().apply(f);
    EXPECT_EQ(scene.tagChanges("Foe") != tag, GetParam().tag);
    EXPECT_EQ(scene.rootMoves() != roots, GetParam().roots);
    EXPECT_EQ(holder.transform().childPlacement() != parent, GetParam().parent);
}

INSTANTIATE_TEST_SUITE_P(Changes, PlacementCounts, testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementCounts, ATagListGoneAndMadeAgainNeverShowsAnEarlierStamp) {
    App app;
    Scene& scene = app.scene();
    GameObject& first = scene.createObject("first");
    first.setTag("Foe");
    const std::uint64_t before = scene.tagChanges("Foe");
    scene.destroyNow(first);
    EXPECT_EQ(scene.tagChanges("Foe"), 0u);
    // Another list's changes in between, then the tag's list made again.
    scene.createObject("other").setTag("Friend");
    scene.createObject("again").setTag("Foe");
    EXPECT_GT(scene.tagChanges("Foe"), before);
}

}  // namespace
