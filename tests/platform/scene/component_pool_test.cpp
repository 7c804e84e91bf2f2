// Components of one class are made side by side in a pool their scene owns, whichever way they are
// made, reuse the places of those that went, and are all destroyed before their pool goes; objects
// at the top of the hierarchy lie side by side apart from the parts under them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/component_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/pool_poison.h"

using namespace platform;

namespace {

struct Walker : Behaviour {
    int steps = 0;
};
struct Banner : Component {};
struct alignas(64) Wide : Component {
    float lanes[16] = {};
};
// Counts its destructions in a tally that outlives the App.
struct Counted : Component {
    int* tally = nullptr;
    ~Counted() override {
        if (tally) ++*tally;
    }
};
// Neither base is at the class's start on its own: the pool must get the class's own start back.
struct Marker {
    virtual ~Marker() = default;
    std::uint64_t mark = 7;
};
struct Marked : Marker, Component {};

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ComponentPool, HandsOutPlacesInOrderAlignedAndDistinctAcrossChunks) {
    for (std::size_t size : {8u, 40u, 200u, 3000u}) {
        SCOPED_TRACE(size);
        ComponentPool pool(size, 8);
        std::set<std::uintptr_t> seen;
        std::size_t inOrder = 0;
        void* last = nullptr;
        for (int i = 0; i < 5000; ++i) {
            void* p = pool.take();
            EXPECT_EQ(address(p) % 8, 0u);
            EXPECT_TRUE(seen.insert(address(p)).second);
            if (last && address(p) == address(last) + size) ++inOrder;
            last = p;
        }
        EXPECT_EQ(pool.inUse(), 5000u);
        // Only the first place of each chunk breaks the run.
        EXPECT_GT(inOrder, 4950u);
        // Every place still distinct once the chunks are written end to end.
        for (std::uintptr_t p : seen) std::fill_n(reinterpret_cast<std::byte*>(p), size, std::byte{1});
    }
}

TEST(ComponentPool, ReusesTheMostRecentlyFreedPlaceFirst) {
    ComponentPool pool(48, 8);
    void* a = pool.take();
    void* b = pool.take();
    void* c = pool.take();
    pool.give(a);
    pool.give(c);
    EXPECT_EQ(pool.inUse(), 1u);
    EXPECT_EQ(pool.take(), c);
    EXPECT_EQ(pool.take(), a);
    void* d = pool.take();
    EXPECT_EQ(address(d), address(c) + 48);
    EXPECT_NE(d, b);
}

TEST(ComponentPool, AFreedPlaceIsPoisonedUntilTakenAgain) {
#if defined(RAMPARTS_POOL_SANITIZED)
    ComponentPool pool(32, 8);
    void* a = pool.take();
    void* b = pool.take();
    EXPECT_FALSE(__asan_address_is_poisoned(a));
    EXPECT_FALSE(__asan_address_is_poisoned(b));
    pool.give(a);
    EXPECT_TRUE(__asan_address_is_poisoned(a));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(a) + 31));
    // The unused rest of the chunk too.
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(b) + 32));
    EXPECT_EQ(pool.take(), a);
    EXPECT_FALSE(__asan_address_is_poisoned(a));
#else
    GTEST_SKIP() << "poisoning exists in sanitizer builds only";
#endif
}

TEST(ComponentPools, OneClassLiesSideBySideWhicheverWayItsMembersAreMade) {
    App app;
    Scene& scene = app.scene();
    app.types().add<Walker>("PoolWalker");
    const TypeInfo* walkerType = app.types().find("PoolWalker");
    ASSERT_TRUE(walkerType && walkerType->create);

    std::vector<Walker*> walkers;
    for (int i = 0; i < 6; ++i) {
        GameObject& go = scene.createObject("unit");
        go.addComponent<Banner>();
        if (i % 2 == 0)
            walkers.push_back(&go.addComponent<Walker>());
        else
            walkers.push_back(static_cast<Walker*>(
                &scene.attachComponent(go, walkerType->create(scene), typeid(Walker), true)));
        go.addComponent<Wide>();
    }
    for (std::size_t i = 1; i < walkers.size(); ++i)
        EXPECT_EQ(address(walkers[i]), address(walkers[i - 1]) + sizeof(Walker));
    for (Wide* w : scene.findObjectsOfType<Wide>()) EXPECT_EQ(address(w) % 64, 0u);

    // A destroyed member's place goes to the next of its class.
    Walker* gone = walkers[2];
    scene.destroyNow(*gone);
    EXPECT_EQ(scene.findObjectsOfType<Walker>().size(), 5u);
    GameObject& late = scene.createObject("late");
    EXPECT_EQ(&late.addComponent<Walker>(), gone);
    EXPECT_EQ(late.getComponent<Walker>()->steps, 0);
}

TEST(ComponentPools, AClassWhoseComponentPartIsNotAtItsStartGoesBackWhole) {
    App app;
    Scene& scene = app.scene();
    GameObject& first = scene.createObject("first");
    Marked* a = &first.addComponent<Marked>();
    scene.destroyNow(*a);
    GameObject& second = scene.createObject("second");
    Marked* b = &second.addComponent<Marked>();
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->mark, 7u);
}

// The passes over units read their top objects: those lie side by side, whatever parts each has
// made under it, and a part reparented to the top goes back to the pool it came from.
TEST(ComponentPools, TopObjectsLieSideBySideApartFromTheirParts) {
    App app;
    Scene& scene = app.scene();
    std::vector<GameObject*> units;
    GameObject* loose = nullptr;
    for (int i = 0; i < 5; ++i) {
        GameObject& unit = scene.createObject("unit");
        units.push_back(&unit);
        for (int p = 0; p < 3; ++p) {
            GameObject& part = scene.createObject("part", &unit.transform());
            if (i == 1 && p == 0) loose = &part;
        }
    }
    for (std::size_t i = 1; i < units.size(); ++i)
        EXPECT_EQ(address(units[i]), address(units[i - 1]) + sizeof(GameObject));

    loose->transform().setParent(nullptr, false);
    GameObject* gone = loose;
    scene.destroyNow(*loose);
    GameObject& part = scene.createObject("part", &units[0]->transform());
    EXPECT_EQ(&part, gone);
    EXPECT_EQ(address(&scene.createObject("unit")), address(units.back()) + sizeof(GameObject));
}

// Every component goes before the scene's pools do, the kept-on-load ones, children and those of
// inactive objects included; a sanitizer build would see any that went after.
TEST(ComponentPools, EveryComponentIsDestroyedWithItsSceneBeforeThePools) {
    int destroyed = 0;
    int made = 0;
    {
        App app;
        Scene& scene = app.scene();
        auto add = [&](GameObject& go) {
            go.addComponent<Counted>().tally = &destroyed;
            ++made;
        };
        GameObject& kept = scene.createObject("kept");
        add(kept);
        scene.dontDestroyOnLoad(kept);
        GameObject& parent = scene.createObject("parent");
        add(parent);
        for (int i = 0; i < 3; ++i) {
            GameObject& child = scene.createObject("child", &parent.transform());
            add(child);
            add(child);
        }
        GameObject& hidden = scene.createObject("hidden");
        add(hidden);
        hidden.setActive(false);
        scene.clearForLoad("next");
        EXPECT_EQ(destroyed, made - 1);
        GameObject& fresh = scene.createObject("fresh");
        add(fresh);
        EXPECT_EQ(destroyed, made - 2);
    }
    EXPECT_EQ(destroyed, made);
}

}  // namespace
