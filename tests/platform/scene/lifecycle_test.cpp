/*
 * Builds small scenes in an App, drives them with explicit ticks and checks the exact order in
 * which callbacks, destruction, lookups and hierarchy changes come out. Behaviours append
 * "label.callback" lines to a Journal, and the tests compare those lines with whole expected
 * sequences, so an extra, missing or misplaced call fails. Objects and components are set up after
 * addComponent returns, which means awake has already run by then while start still waits for the
 * next tick. A request made between ticks, such as destroy, shows its effect only once a tick has
 * run. The lookup and hierarchy tests mostly read the scene directly, without ticking.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/probe.h"
#include "platform/scene/scene_manager.h"

using namespace platform;
using test::Journal;
using test::Probe;

namespace {
// Game seconds handed to each tick. DelayedDestructionWaitsOnTheGameClock counts in it: 30 of
// these make half a second.
constexpr double frame = 1.0 / 60.0;
}

TEST(SceneLifetime, CallbacksRunInFrameOrder) {
    Journal j;  // outlives the App, whose objects write to it as they go
    App app(test::probeOptions());
    auto& a = app.scene().createObject("a").addComponent<Probe>();
    auto& b = app.scene().createObject("b").addComponent<Probe>();
    a.label = "a";
    b.label = "b";
    a.journal = b.journal = &j;
    EXPECT_TRUE(j.lines.empty());  // awake ran at creation, before the journal was set
    app.tick(frame);
    // Each kind of callback runs over all objects before the next kind begins, so b.start comes
    // ahead of a.update.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.lateUpdate",
                                                 "b.lateUpdate"}));
}

TEST(SceneLifetime, BehavioursWithoutACallbackLeaveTheOthersInOrderThroughChurn) {
    Journal j;
    App app(test::probeOptions());
    // Has start and lateUpdate of its own, and neither update nor onGUI.
    struct LateOnly : Behaviour {
        // Must be set before the first tick, since start and lateUpdate use it without a null
        // check.
        Journal* journal = nullptr;
        std::string label;
        void start() override { journal->add(label + ".start"); }
        void lateUpdate() override { journal->add(label + ".lateUpdate"); }
    };
    // Overrides nothing, so it never writes a line. It only takes up places between the behaviours
    // that do.
    struct Quiet : Behaviour {};
    auto probe = [&](const char* label) {
        auto& p = app.scene().createObject(label).addComponent<Probe>();
        p.label = label;
        p.journal = &j;
    };
    // Plain pointers, good only until the objects are destroyed. The vector is not cleared
    // afterwards, so its first twelve entries must not be followed once the destroying tick has
    // run.
    std::vector<GameObject*> quiet;
    auto addQuiet = [&](int n) {
        for (int i = 0; i < n; ++i) {
            quiet.push_back(&app.scene().createObject("quiet"));
            quiet.back()->addComponent<Quiet>();
        }
    };
    probe("a");
    addQuiet(6);
    auto& late = app.scene().createObject("late").addComponent<LateOnly>();
    late.label = "late";
    late.journal = &j;
    addQuiet(6);
    probe("b");
    // What a frame looks like once everything has started: late has no update, yet it keeps its
    // place between a and b in lateUpdate.
    const std::vector<std::string> steady{"a.update", "b.update", "a.lateUpdate", "late.lateUpdate",
                                          "b.lateUpdate"};
    app.tick(frame);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "late.start", "b.start", "a.update", "b.update",
                                                 "a.lateUpdate", "late.lateUpdate", "b.lateUpdate"}));
    // Repeated frames show that passing over the behaviours without a callback does not shift the
    // order from one frame to the next.
    for (int f = 0; f < 3; ++f) {
        j.lines.clear();
        app.tick(frame);
        EXPECT_EQ(j.lines, steady) << "frame " << f;
    }
    // Most of the list goes, so its places close up; newcomers join at its end.
    for (GameObject* q : quiet) app.scene().destroy(*q);
    // destroy only marks the objects. This tick removes them, 12 of the 15 in the scene, before
    // any newcomer is added.
    app.tick(frame);
    addQuiet(3);
    probe("c");
    j.lines.clear();
    app.tick(frame);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"c.start", "a.update", "b.update", "c.update", "a.lateUpdate",
                                        "late.lateUpdate", "b.lateUpdate", "c.lateUpdate"}));
    // Disabling takes late out of the pass but not out of the order: when enabled again it comes
    // back between a and b, and without a second start.
    late.enabled = false;
    j.lines.clear();
    app.tick(frame);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.update", "b.update", "c.update", "a.lateUpdate",
                                                 "b.lateUpdate", "c.lateUpdate"}));
    late.enabled = true;
    j.lines.clear();
    app.tick(frame);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.update", "b.update", "c.update", "a.lateUpdate",
                                                 "late.lateUpdate", "b.lateUpdate", "c.lateUpdate"}));
}

TEST(SceneLifetime, StartsWaitingOnInactiveObjectsKeepTheirOrder) {
    Journal j;
    App app(test::probeOptions());
    // Switches another object on from its start.
    struct Switcher : Probe {
        GameObject* other = nullptr;
        // Writes its own start line before switching the other object on, so the journal shows the
        // maker of the change first.
        void start() override {
            Probe::start();
            if (other) other->setActive(true);
        }
    };
    auto make = [&](const char* label, bool active) -> GameObject& {
        GameObject& o = app.scene().createObject(label);
        // The component is added while the object is still active, so it awakes here, in creation
        // order. Switching the object off afterwards, before a tick, leaves its start waiting.
        auto& p = o.addComponent<Switcher>();
        p.label = label;
        p.journal = &j;
        o.setActive(active);
        return o;
    };
    // Runs one whole frame on every call and returns only its start lines. The update lines of
    // probes that started earlier are dropped, so the expected lists stay short.
    auto startsOfAFrame = [&] {
        j.lines.clear();
        app.tick(frame);
        std::vector<std::string> starts;
        for (const std::string& l : j.lines)
            if (l.ends_with(".start")) starts.push_back(l);
        return starts;
    };
    using Starts = std::vector<std::string>;

    GameObject& a = make("a", false);
    make("b", true);
    GameObject& c = make("c", false);
    EXPECT_EQ(startsOfAFrame(), (Starts{"b.start"}));
    // b has had its start and gets no second one, while a and c are still inactive.
    EXPECT_EQ(startsOfAFrame(), Starts{});
    // In the order they were awoken, whatever the order they were switched on in.
    c.setActive(true);
    a.setActive(true);
    EXPECT_EQ(startsOfAFrame(), (Starts{"a.start", "c.start"}));

    // Switched on by a start earlier in the same pass: starts in that pass.
    GameObject& h = make("h", false);
    // Made after h, so it waits behind h: when h's start switches it on, the pass has yet to reach
    // it.
    GameObject& g = make("g", false);
    h.getComponent<Switcher>()->other = &g;
    EXPECT_EQ(startsOfAFrame(), Starts{});
    h.setActive(true);
    EXPECT_EQ(startsOfAFrame(), (Starts{"h.start", "g.start"}));

    // By a start later in the pass: in the next one.
    GameObject& k = make("k", false);
    // k was made before m, so the pass has already gone by k when m's start switches it on.
    make("m", true).getComponent<Switcher>()->other = &k;
    EXPECT_EQ(startsOfAFrame(), (Starts{"m.start"}));
    EXPECT_EQ(startsOfAFrame(), (Starts{"k.start"}));

    // Switched on and off again between frames: still waiting; destroyed while waiting: never started.
    GameObject& p = make("p", false);
    GameObject& q = make("q", false);
    EXPECT_EQ(startsOfAFrame(), Starts{});
    p.setActive(true);
    p.setActive(false);
    // Takes effect at the end of the next tick. q is inactive until then, so its start cannot slip
    // in before that.
    app.scene().destroy(q);
    EXPECT_EQ(startsOfAFrame(), Starts{});
    // Most of the waiting ones go: the queue is swept of them, and the one left still waits.
    std::vector<GameObject*> gone;
    // With p these make seven waiting starts, of which six are about to go.
    for (int i = 0; i < 6; ++i) gone.push_back(&make("gone", false));
    EXPECT_EQ(startsOfAFrame(), Starts{});
    for (GameObject* o : gone) app.scene().destroy(*o);
    EXPECT_EQ(startsOfAFrame(), Starts{});
    // The objects are still there during the start pass of the tick before and go at its end, so a
    // second frame is needed to run a pass without them.
    EXPECT_EQ(startsOfAFrame(), Starts{});
    p.setActive(true);
    EXPECT_EQ(startsOfAFrame(), (Starts{"p.start"}));
}

TEST(SceneLifetime, ABehaviourMadeByAStartWaitsAheadOfTheOnesQueuedAfterItsMaker) {
    Journal j;
    App app(test::probeOptions());
    // Awoken, then switched off: it waits in the start queue.
    auto waiting = [&](Scene& scene, const char* label) -> GameObject& {
        GameObject& o = scene.createObject(label);
        auto& p = o.addComponent<Probe>();
        p.label = label;
        p.journal = &j;
        o.setActive(false);
        return o;
    };
    struct Maker : Probe {
        // Has to be assigned before the first tick: calling an empty std::function throws.
        std::function<GameObject&()> make;
        GameObject* made = nullptr;
        void start() override {
            Probe::start();
            // The new object awakes and is switched off inside this call, while the start pass is
            // still running, so it joins the queue in the middle of the pass.
            made = &make();
        }
    };
    GameObject& w1 = waiting(app.scene(), "w1");
    auto& maker = app.scene().createObject("s").addComponent<Maker>();
    maker.make = [&]() -> GameObject& { return waiting(app.scene(), "n"); };
    GameObject& w2 = waiting(app.scene(), "w2");
    // Only s is active, so only its start runs. The queue is left as w1, n, w2, with n in the
    // place of its maker rather than at the end.
    app.tick(frame);
    // The pointer is followed below, so a start that never ran must end the test here.
    ASSERT_NE(maker.made, nullptr);

    j.lines.clear();
    // Switched on in an order unlike the queue's, so that the expected result can come only from
    // the queue.
    w2.setActive(true);
    maker.made->setActive(true);
    w1.setActive(true);
    app.tick(frame);
    std::vector<std::string> starts;
    for (const std::string& l : j.lines)
        if (l.ends_with(".start")) starts.push_back(l);
    EXPECT_EQ(starts, (std::vector<std::string>{"w1.start", "n.start", "w2.start"}));
}

TEST(SceneLifetime, AwakeAtCreationAndStartBeforeFirstUpdate) {
    Journal j;  // outlives the App, whose objects write to it as they go
    App app(test::probeOptions());
    struct Spawner : Probe {
        bool spawned = false;
        void update() override {
            Probe::update();
            // Spawns once only. Without the flag the second frame would make another child and its
            // "late created" line would break the expected list.
            if (spawned) return;
            spawned = true;
            // The child awakes inside addComponent, before it has a journal, so its awake leaves
            // no line.
            auto& child = scene().createObject("late").addComponent<Probe>();
            journal->add("late created");
            child.label = "late";
            child.journal = journal;
        }
    };
    auto& s = app.scene().createObject("s").addComponent<Spawner>();
    s.label = "s";
    s.journal = &j;
    app.tick(frame);
    // Made during update: no update in its first frame; start comes in the next.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"s.start", "s.update", "late created", "s.lateUpdate"}));
    j.lines.clear();
    app.tick(frame);
    // The start pass comes ahead of all updates, so late starts before s updates although it was
    // created after s. It then follows s in both passes.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.start", "s.update", "late.update", "s.lateUpdate",
                                                 "late.lateUpdate"}));
}

TEST(SceneLifetime, DestroyedObjectIsGoneAtEndOfFrameAndItsRefEmpty) {
    Journal j;  // outlives the App, whose objects write to it as they go
    App app(test::probeOptions());
    auto& victim = test::addProbe(app, "victim", &j);
    // Parented to victim and never destroyed by name: it has to go along with its parent.
    test::addProbe(app, "child", &j, &victim.transform());
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        bool stillFound = false;
        void update() override {
            if (!victim) return;
            scene().destroy(*victim);
            // Read right after destroy, in the same callback: both the lookup by name and the Ref
            // must still reach the object until the frame ends.
            stillFound = bool(scene().find("victim")) && bool(victim);
        }
    };
    auto& killer = app.scene().createObject("killer").addComponent<Killer>();
    killer.victim = &victim.gameObject();
    // A Ref turns false when its object goes, so it can be tested after the tick, where a plain
    // pointer or reference would dangle.
    Ref<GameObject> held = &victim.gameObject();
    Ref<Probe> heldProbe = &victim;
    app.tick(frame);
    EXPECT_TRUE(killer.stillFound);
    EXPECT_FALSE(held);
    EXPECT_FALSE(heldProbe);
    EXPECT_FALSE(app.scene().find("victim"));
    EXPECT_FALSE(app.scene().find("child"));
    // Children are destroyed before their parent.
    auto destroyed = std::vector<std::string>();
    for (auto& l : j.lines)
        if (l.ends_with("onDestroy")) destroyed.push_back(l);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"child.onDestroy", "victim.onDestroy"}));
}

TEST(SceneLifetime, DelayedDestructionWaitsOnTheGameClock) {
    App app;
    auto& go = app.scene().createObject("later");
    Ref<GameObject> ref = &go;
    app.scene().destroy(go, 0.5f);
    // 29 frames are about 0.483 s, just short of the half second asked for.
    for (int i = 0; i < 29; ++i) app.tick(frame);
    EXPECT_TRUE(ref);
    // At scale 0 the frames still run but add no game time, so even 100 of them must not use up
    // the remaining sixtieth of a second.
    app.time().setTimeScale(0);
    for (int i = 0; i < 100; ++i) app.tick(frame);
    EXPECT_TRUE(ref);
    app.time().setTimeScale(1);
    // The thirtieth frame that counts brings the clock to 0.5 s.
    app.tick(frame);
    EXPECT_FALSE(ref);
}

TEST(SceneLifetime, DestructionCascadesFromOnDestroy) {
    App app;
    struct Chain : Behaviour {
        Ref<GameObject> next;
        // Asks for the next destruction while one is being carried out, so the scene must accept
        // new requests as it works through the old ones.
        void onDestroy() override {
            if (next) scene().destroy(*next);
        }
    };
    auto& a = app.scene().createObject("a").addComponent<Chain>();
    auto& b = app.scene().createObject("b").addComponent<Chain>();
    auto& c = app.scene().createObject("c");
    a.next = &b.gameObject();
    b.next = &c;
    app.scene().destroy(a.gameObject());
    app.tick(frame);
    // One tick takes all three: a's onDestroy asks for b, and b's asks for c.
    EXPECT_EQ(app.scene().objects().size(), 0u);
}

TEST(SceneLookup, SkipsInactiveAndKeepsCreationOrder) {
    App app;
    Scene& s = app.scene();
    auto& first = s.createObject("unit");
    auto& second = s.createObject("unit");
    auto& parent = s.createObject("parent");
    auto& third = s.createObject("unit", &parent.transform());
    for (auto* go : {&first, &second, &third}) go->setTag("Enemy");
    EXPECT_EQ(s.find("unit").get(), &first);
    first.setActive(false);
    EXPECT_EQ(s.find("unit").get(), &second);
    // Makes third inactive through its parent, though its own switch stays on. With first off as
    // well, only second is left to find.
    parent.setActive(false);
    auto tagged = s.findAllWithTag("Enemy");
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0].get(), &second);
    parent.setActive(true);
    first.setActive(true);
    tagged = s.findAllWithTag("Enemy");
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[0].get(), &first);
    EXPECT_EQ(tagged[2].get(), &third);
    // A retagged object takes its creation place in the tag list, not the end.
    first.setTag("Knight");
    first.setTag("Enemy");
    EXPECT_EQ(s.findWithTag("Enemy").get(), &first);
    // A direct child is found by name even when inactive; a path finds inactive objects too.
    third.setActive(false);
    EXPECT_EQ(parent.transform().find("unit"), &third.transform());
    // The path names third through its parent. By name alone, as below, the root called "unit"
    // that was created first is the answer.
    EXPECT_EQ(s.findByPath("parent/unit").get(), &third);
    EXPECT_EQ(s.findByPath("unit").get(), &first);
}

TEST(SceneLookup, FindsComponentsByTypeInCreationOrder) {
    App app(test::probeOptions());
    auto& a = test::addProbe(app, "a", nullptr);
    auto& holder = app.scene().createObject("holder");
    // A derived type must also be found when its base is asked for.
    struct Special : Probe {};
    auto& b = holder.addComponent<Special>();
    auto& c = test::addProbe(app, "c", nullptr);
    auto all = app.scene().findObjectsOfType<Probe>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &a);
    EXPECT_EQ(all[1], &b);
    EXPECT_EQ(all[2], &c);
    holder.setActive(false);
    EXPECT_EQ(app.scene().findObjectsOfType<Probe>().size(), 2u);
    // The only Special sits on the inactive holder, so the search comes back null.
    EXPECT_EQ(app.scene().findObjectOfType<Special>(), nullptr);
}

TEST(SceneHierarchy, ComponentsInChildrenAreDepthFirst) {
    App app(test::probeOptions());
    auto& root = test::addProbe(app, "root", nullptr);
    auto& a = test::addProbe(app, "a", nullptr, &root.transform());
    auto& a1 = test::addProbe(app, "a1", nullptr, &a.transform());
    auto& b = test::addProbe(app, "b", nullptr, &root.transform());
    auto found = root.gameObject().getComponentsInChildren<Probe>();
    // a1 comes before b because a's whole subtree is visited first. Going level by level would
    // give root, a, b, a1.
    EXPECT_EQ(found, (std::vector<Probe*>{&root, &a, &a1, &b}));
    a.gameObject().setActive(false);
    // Switching a off hides a1 too. Passing true brings the inactive ones back, hence four below.
    EXPECT_EQ(root.gameObject().getComponentsInChildren<Probe>(), (std::vector<Probe*>{&root, &b}));
    EXPECT_EQ(root.gameObject().getComponentsInChildren<Probe>(true).size(), 4u);
}

TEST(SceneHierarchy, ReparentingKeepsWorldPlacementOrLocalValues) {
    App app;
    auto& parent = app.scene().createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quaternion::euler(0, 90, 0));
    auto& child = app.scene().createObject("child");
    child.transform().setPosition({1, 2, 3});
    // With true the world position is kept: the child stays at (1, 2, 3) although the parent is at
    // x = 10 and turned.
    child.transform().setParent(&parent.transform(), true);
    EXPECT_NEAR(child.transform().position().x, 1, 1e-4);
    EXPECT_NEAR(child.transform().position().z, 3, 1e-4);
    auto& other = app.scene().createObject("other");
    other.transform().setLocalPosition({0, 0, 1});
    other.transform().setParent(&parent.transform(), false);
    // Local (0, 0, 1) under a parent turned 90 degrees is +x from it.
    EXPECT_NEAR(other.transform().position().x, 11, 1e-4);
    EXPECT_NEAR(other.transform().position().z, 0, 1e-4);
    // other follows its parent: the offset of +1 in x is now taken from the origin, giving 1
    // instead of 11.
    parent.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(other.transform().position().x, 1, 1e-4);
}

TEST(SceneHierarchy, DeactivationStopsRoutinesOfTheSubtree) {
    App app(test::probeOptions());
    struct Looper : Behaviour {
        int laps = 0;
        // The routine is begun only here, and start runs once, so nothing begins it again after it
        // has been stopped.
        void start() override { startRoutine(loop()); }
        Routine loop() {
            for (;;) {
                ++laps;
                // One lap per frame: two ticks make two laps.
                co_await NextFrame{};
            }
        }
    };
    auto& parent = app.scene().createObject("parent");
    auto& looper = app.scene().createObject("looper", &parent.transform()).addComponent<Looper>();
    app.tick(frame);
    app.tick(frame);
    EXPECT_EQ(looper.laps, 2);
    parent.setActive(false);
    app.tick(frame);
    parent.setActive(true);
    app.tick(frame);
    // Neither the inactive frame nor the one after switching back on adds a lap: the routine was
    // ended, not paused.
    EXPECT_EQ(looper.laps, 2);
}

// Many objects come and go under a few tags, some retagged back and forth: every lookup answers in
// creation order, as a plain filter of the scene's objects does.
TEST(SceneLookup, TagListsStayInCreationOrderThroughChurn) {
    App app;
    Scene& s = app.scene();
    // A fixed seed gives the same sequence in every run, so a failing step can be reproduced.
    std::mt19937 random(7);
    const char* tags[] = {"Enemy", "Player", "Untagged"};
    std::vector<Ref<GameObject>> alive;
    for (int step = 0; step < 4000; ++step) {
        // 0 to 4 create, 5 to 7 destroy, 8 and 9 retag. Creation outweighs destruction, so the
        // scene grows by about one object every five steps.
        int what = int(random() % 10);
        if (what < 5 || alive.empty()) {
            auto& go = s.createObject("unit");
            go.setTag(tags[random() % 3]);
            alive.emplace_back(&go);
        } else if (what < 8) {
            std::size_t i = random() % alive.size();
            s.destroyNow(*alive[i]);
            // Erased in place rather than swapped with the last. New objects go to the end, so
            // alive stays in creation order and can serve as the reference.
            alive.erase(alive.begin() + std::ptrdiff_t(i));
        } else {
            alive[random() % alive.size()]->setTag(tags[random() % 3]);
        }
        // Comparing whole lists is slow, so it is done at steps 0, 97, 194 and so on.
        if (step % 97 != 0) continue;
        for (const char* tag : tags) {
            std::vector<GameObject*> expected, found;
            for (auto& r : alive)
                if (r->tag() == tag) expected.push_back(r.get());
            for (auto& r : s.findAllWithTag(tag)) found.push_back(r.get());
            ASSERT_EQ(found, expected) << "step " << step << ", tag " << tag;
            EXPECT_EQ(s.findWithTag(tag).get(), expected.empty() ? nullptr : expected.front());
            // The visit without a list sees the same, and stops where it is told to.
            std::vector<GameObject*> visited;
            s.forEachWithTag(tag, [&](GameObject& o) {
                visited.push_back(&o);
                return true;
            });
            ASSERT_EQ(visited, expected) << "step " << step << ", tag " << tag;
            // With 5 objects stopAt is 2: the callback returns true for the first two and false at
            // the third, so three are visited.
            const std::size_t stopAt = expected.size() / 2;
            visited.clear();
            s.forEachWithTag(tag, [&](GameObject& o) {
                visited.push_back(&o);
                return visited.size() <= stopAt;
            });
            // The object at which the visit stops is itself visited, hence the + 1. The min keeps
            // an empty list empty instead of growing it by a null.
            expected.resize(std::min(expected.size(), stopAt + 1));
            EXPECT_EQ(visited, expected) << "step " << step << ", tag " << tag;
        }
    }
}
