// World placement read from a cache that a move of the transform or of an ancestor must not leave
// stale: each case reads a chain, changes it, and compares with a chain that was never read.

#include <gtest/gtest.h>

#include <functional>

#include "platform/app/app.h"
#include "platform/scene/game_object.h"

using namespace platform;

namespace {

struct Chain {
    Transform* root;
    Transform* mid;
    Transform* leaf;
};

// Builds root, mid and leaf through local setters, parent first because createObject takes the
// parent's transform. Repeated calls give separate chains with equal local values, which is what
// lets one chain serve as the yardstick for another.
Chain makeChain(Scene& scene) {
    auto& root = scene.createObject("root").transform();
    auto& mid = scene.createObject("mid", &root).transform();
    auto& leaf = scene.createObject("leaf", &mid).transform();
    root.setLocalPosition({10, 0, 0});
    root.setLocalRotation(Quaternion::euler(0, 90, 0));
    mid.setLocalPosition({0, 0, 2});
    mid.setLocalScale({2, 2, 2});
    leaf.setLocalPosition({1, 0, 0});
    return {&root, &mid, &leaf};
}

// Rotation components are compared exactly, with no tolerance: both chains ran the same setters in
// the same order, so a difference can come from the earlier reads and not from rounding.
void expectSamePlacement(const Transform& read, const Transform& fresh) {
    EXPECT_EQ(read.position(), fresh.position());
    EXPECT_EQ(read.rotation().x, fresh.rotation().x);
    EXPECT_EQ(read.rotation().y, fresh.rotation().y);
    EXPECT_EQ(read.rotation().z, fresh.rotation().z);
    EXPECT_EQ(read.rotation().w, fresh.rotation().w);
    EXPECT_EQ(read.lossyScale(), fresh.lossyScale());
}

struct Change {
    const char* name;
    std::function<void(Chain&)> apply;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints the
// parameter, instead of dumping the bytes of the struct.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

const Change changes[] = {
    {"RootMoves", [](Chain& c) { c.root->setPosition({-3, 1, 4}); }},
    {"RootTurns", [](Chain& c) { c.root->setRotation(Quaternion::euler(0, -45, 10)); }},
    {"MidScales", [](Chain& c) { c.mid->setLocalScale({1, 3, 1}); }},
    {"MidMovesThenRootMoves",
     [](Chain& c) {
         c.mid->setLocalPosition({5, 0, 0});
         c.root->setPosition({0, 0, 7});
     }},
    {"RootMovesTwiceBetweenReads",
     [](Chain& c) {
         // The read of mid between the two moves refills its cache at (1, 1, 1) and leaves the
         // leaf unread, so the second move meets nodes of different freshness.
         c.root->setPosition({1, 1, 1});
         (void)c.mid->position();
         c.root->setPosition({2, 2, 2});
     }},
    {"LeafMovesInWorld", [](Chain& c) { c.leaf->setPosition({4, 4, 4}); }},
};

class TransformCache : public testing::TestWithParam<Change> {};

TEST_P(TransformCache, ReadAfterAChangeMatchesAChainNeverRead) {
    App app;
    Chain read = makeChain(app.scene());
    // Fills the caches before the change; without these reads the chain would be as fresh as the
    // one it is compared with and the test would show nothing.
    for (Transform* t : {read.root, read.mid, read.leaf}) (void)t->position();
    GetParam().apply(read);
    Chain fresh = makeChain(app.scene());
    GetParam().apply(fresh);
    expectSamePlacement(*read.leaf, *fresh.leaf);
    expectSamePlacement(*read.mid, *fresh.mid);
}

INSTANTIATE_TEST_SUITE_P(Changes, TransformCache, testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

// A cache that compared just the parent's count would take the switch from a to b for no change
// and keep the old place.
TEST(TransformCacheReparent, AChildFollowsItsNewParentThoughBothParentsCountedAlike) {
    App app;
    auto& a = app.scene().createObject("a").transform();
    auto& b = app.scene().createObject("b").transform();
    a.setPosition({1, 0, 0});
    b.setPosition({0, 0, 5});
    (void)a.position();  // both recomputed once: their counts are equal
    (void)b.position();
    auto& child = app.scene().createObject("child", &a).transform();
    auto& grandchild = app.scene().createObject("grandchild", &child).transform();
    grandchild.setLocalPosition({0, 1, 0});
    EXPECT_EQ(grandchild.position(), Vector3(1, 1, 0));
    // Passing false keeps the local placement, so the child, at local zero, lands on b at (0, 0,
    // 5), and the grandchild one unit above it.
    child.setParent(&b, false);
    EXPECT_EQ(child.position(), Vector3(0, 0, 5));
    EXPECT_EQ(grandchild.position(), Vector3(0, 1, 5));
    child.setParent(nullptr, false);
    EXPECT_EQ(grandchild.position(), Vector3(0, 1, 0));
}

}  // namespace
