/*
 * Drives Animator components through an App ticked by hand and checks which state each is in and
 * how far its clip has played. Tests set parameters first and tick after, because transitions are
 * taken during a tick, and the tick that enters a state leaves its time at 0. Frame counts follow
 * from that: one frame to enter, then sixty to a second. Later tests turn to wrong names,
 * malformed controller files, the type registry and animators that are switched off.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/scratch_content.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {
constexpr double frame = 1.0 / 60;

// The scene owns the component, so the reference is good only while `app` lives. Some tests hold
// two at once, so adding a second object must not move the first component.
Animator& makeAnimator(App& app, const std::string& controller) {
    Animator& a = app.scene().createObject("animated").addComponent<Animator>();
    a.controller = controller;
    return a;
}

void run(App& app, int frames) {
    for (int i = 0; i < frames; ++i) app.tick(frame);
}
}  // namespace

TEST(AnimatorTime, NormalisedTimeCountsWholeCyclesPlusTheFraction) {
    App app;
    Animator& a = makeAnimator(app, "Unit");
    a.setBool("Attacking", true);
    // This tick takes the transition into "attack" and adds nothing to its time, so the steps
    // below count from exactly 0.
    run(app, 1);
    ASSERT_EQ(a.currentStateName(), "attack");
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), 0);
    // The unit's attack clip is 1 s long and loops.
    struct Step {
        int frames;
        float expected;
    };
    const Step steps[] = {{15, 0.25f}, {45, 1.0f}, {90, 2.5f}, {57, 3.45f}};
    // Frames add up over the steps: 15, 60, 150 and 207 in all, which at 1/60 s each make 0.25, 1,
    // 2.5 and 3.45 cycles.
    for (Step s : steps) {
        run(app, s.frames);
        EXPECT_NEAR(a.currentStateNormalizedTime(0), s.expected, 1e-3f)
            << "after " << s.frames << " more frames";
    }
    EXPECT_NEAR(std::fmod(a.currentStateNormalizedTime(0), 1.0f), 0.45f, 1e-3f);
    EXPECT_EQ(a.currentStateNormalizedTime(1), 0) << "only layer 0 exists";

    app.time().setTimeScale(0);
    float held = a.currentStateNormalizedTime(0);
    run(app, 30);
    EXPECT_EQ(a.currentStateNormalizedTime(0), held) << "states advance on the scaled clock";
}

TEST(AnimatorTime, SpeedScalesTheClockAndATransitionRestartsIt) {
    App app;
    Animator& a = makeAnimator(app, "Unit");
    a.speed = 2;
    a.setBool("Attacking", true);
    // One frame enters the attack, then 30 frames of 1/60 s at speed 2 make 1 s, a full cycle of
    // the clip.
    run(app, 31);
    EXPECT_NEAR(a.currentStateNormalizedTime(0), 1.0f, 1e-3f);
    a.setBool("Attacking", false);
    run(app, 1);
    EXPECT_EQ(a.currentStateName(), "run");
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), 0);
}

TEST(AnimatorTrigger, FiresOneTransitionAndIsConsumed) {
    App app;
    Animator& a = makeAnimator(app, "Banner");
    run(app, 5);
    EXPECT_EQ(a.currentStateName(), "hidden");
    a.setTrigger("start");
    // A trigger reads as true from the moment it is set until a transition uses it up.
    EXPECT_TRUE(a.getBool("start"));
    run(app, 1);
    EXPECT_EQ(a.currentStateName(), "show");
    EXPECT_FALSE(a.getBool("start"));
    // "shown" would go back to "show" on the trigger; consumed, it does not.
    run(app, 120);
    EXPECT_EQ(a.currentStateName(), "shown");
    a.setTrigger("start");
    a.resetTrigger("start");
    run(app, 10);
    EXPECT_EQ(a.currentStateName(), "shown");
    a.setTrigger("start");
    run(app, 1);
    EXPECT_EQ(a.currentStateName(), "show");
}

TEST(AnimatorTransitions, UnitStatesFollowAttackingAndSpawning) {
    struct Case {
        bool attacking, spawning;
        const char* state;
    };
    const Case cases[] = {
        {false, false, "run"}, {true, false, "attack"}, {false, true, "spawning"}, {true, true, "spawning"}};
    // A new App for each case keeps one case's values out of the next. With both flags set,
    // spawning wins over the attack.
    for (Case c : cases) {
        App app;
        Animator& a = makeAnimator(app, "Unit");
        run(app, 1);
        EXPECT_EQ(a.currentStateName(), "idle");
        run(app, 40);  // the idle clip plays once, then the unit runs
        ASSERT_EQ(a.currentStateName(), "run");
        a.setBool("Attacking", c.attacking);
        a.setBool("Spawning", c.spawning);
        run(app, 3);
        EXPECT_EQ(a.currentStateName(), c.state) << c.attacking << " " << c.spawning;
        EXPECT_EQ(a.getBool("Attacking"), c.attacking);
        // Leaving the summoning goes wherever "Attacking" says.
        a.setBool("Spawning", false);
        run(app, 2);
        EXPECT_EQ(a.currentStateName(), c.attacking ? "attack" : "run");
    }
}

TEST(AnimatorTransitions, AnyStateTransitionDoesNotRestartItsOwnTarget) {
    App app;
    Animator& a = makeAnimator(app, "Unit");
    a.setBool("Spawning", true);
    // "Spawning" stays true, so the condition for entering the state holds on each tick. Taking
    // the transition again would put the time back to 0; instead one frame to enter and 30 to play
    // give 0.5 s of a 1 s clip.
    run(app, 31);
    EXPECT_EQ(a.currentStateName(), "spawning");
    EXPECT_NEAR(a.currentStateNormalizedTime(0), 0.5f, 1e-3f);
}

TEST(AnimatorParameters, UnknownNamesAreIgnoredAndLoggedOnce) {
    App app;
    Animator& a = makeAnimator(app, "Unit");
    a.setBool("Jumping", true);
    a.setTrigger("Jumping");
    EXPECT_FALSE(a.getBool("Jumping"));
    run(app, 2);
    std::size_t lines = 0;
    // Adds 1 for each line that holds the name. Two writes, a read and two ticks must share a
    // single line.
    for (const auto& l : app.log().lines()) lines += l.find("Jumping") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

// One handle is used on animators whose controllers differ, so it must give what a lookup by name
// in that animator's current controller gives.
TEST(AnimatorParameters, AHandleFollowsEachAnimatorsControllerAsTheNameDoes) {
    App app;
    Animator& unit = makeAnimator(app, "Unit");
    Animator& banner = makeAnimator(app, "Banner");
    const AnimatorParameter attacking("Attacking");
    const AnimatorParameter start("start");
    unit.setBool(attacking, true);
    // "start" is a trigger in Banner, and setBool raises it too: the banner moves to "show" below.
    banner.setBool(start, true);
    banner.setBool(attacking, true);  // no such parameter there
    struct Case {
        const Animator& animator;
        const AnimatorParameter& parameter;
        bool expected;
    };
    // The order switches between controllers and returns to the first pair, so an answer kept from
    // the previous animator would show up as a wrong value.
    const Case cases[] = {{unit, attacking, true}, {banner, attacking, false}, {banner, start, true},
                          {unit, start, false}, {unit, attacking, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.animator.getBool(c.parameter), c.expected) << c.parameter.name();
        EXPECT_EQ(c.animator.getBool(c.parameter.name()), c.expected) << c.parameter.name();
    }
    run(app, 1);
    EXPECT_EQ(unit.currentStateName(), "attack");
    EXPECT_EQ(banner.currentStateName(), "show");

    // Another controller named later is looked up afresh.
    unit.controller = "Banner";
    // The new controller counts at once, with no tick between. "Attacking" was true under Unit but
    // is unknown to Banner, so it reads false.
    EXPECT_FALSE(unit.getBool(attacking));
    unit.setBool(start, true);
    EXPECT_TRUE(unit.getBool(start));
    unit.controller = "Unit";
    EXPECT_FALSE(unit.getBool(start));
    EXPECT_FALSE(unit.getBool(attacking)) << "the values start again with the controller";

    std::size_t lines = 0;
    // By now two animators have asked Banner for "Attacking", by handle and by name, and still
    // only one line is allowed.
    for (const auto& l : app.log().lines()) lines += l.find("\"Attacking\"") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "one line for Banner's missing \"Attacking\"";
}

TEST(AnimatorController, MissingControllerLogsOnceAndLeavesNoState) {
    App app;
    Animator& a = makeAnimator(app, "No such controller");
    Animator& b = makeAnimator(app, "No such controller");
    b.setBool("Attacking", true);
    run(app, 2);
    EXPECT_EQ(a.currentStateName(), "");
    EXPECT_FALSE(a.hasController());
    EXPECT_EQ(b.currentStateNormalizedTime(0), 0);
    EXPECT_TRUE(app.log().contains("animators/No such controller.json"));
    std::size_t lines = 0;
    // Two animators ask for the same missing file, one of them through setBool as well, yet the
    // failure is logged once.
    for (const auto& l : app.log().lines()) lines += l.find("No such controller") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // Naming a good controller later takes effect.
    a.controller = "Banner";
    EXPECT_EQ(a.currentStateName(), "hidden");
}

TEST(AnimatorController, BadFilesNameFileAndPointer) {
    // `pointer` is the JSON pointer to the part at fault and is compared whole; `message` is only
    // a piece of the text. A missing target in the first transition of state "a" gives
    // /states/a/transitions/0/to, and a document of the wrong type gives the empty pointer.
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    const Case cases[] = {
        {R"({ "states": {} })", "/states", "at least one state"},
        {R"({ "states": { "a": { "length": 0 } } })", "/states/a/length", "above 0"},
        {R"({ "states": { "a": { "length": 1, "looping": true } } })", "/states/a/looping", "unknown key"},
        {R"({ "parameters": { "x": "float" }, "states": { "a": { "length": 1 } } })", "/parameters/x",
         "bool"},
        {R"({ "states": { "a": { "length": 1, "transitions": [ { "to": "b", "exitTime": 1 } ] } } })",
         "/states/a/transitions/0/to", "no state named \"b\""},
        {R"({ "states": { "a": { "length": 1, "transitions": [ { "to": "a", "when": { "y": true } } ] } } })",
         "/states/a/transitions/0/when/y", "no parameter"},
        {R"({ "parameters": { "t": "trigger" }, "anyState": [ { "to": "a", "when": { "t": false } } ],
              "states": { "a": { "length": 1 } } })",
         "/anyState/0/when/t", "trigger"},
        {R"({ "states": { "a": { "length": 1, "transitions": [ { "to": "a" } ] } } })",
         "/states/a/transitions/0", "exitTime"},
        {R"({ "entry": "zz", "states": { "a": { "length": 1 } } })", "/entry", "no state named"},
        {R"([ 1, 2 ])", "", "expected an object"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // `folder` is declared before `app` and so destroyed after it: the files outlast the App
        // that reads them.
        test::ScratchContent folder;
        std::string name = "Bad" + std::to_string(i++);
        folder.write("animators/" + name + ".json", c.json);
        App app(folder.options());
        try {
            app.animation().controllers().load(name);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find("animators/" + name + ".json"), std::string::npos) << e.what();
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AnimatorController, NamesOutsideTheFolderAreRefused) {
    App app;
    // Loading directly throws for a name that climbs out of the folder or is empty, whereas an
    // Animator with a missing controller only logs.
    EXPECT_THROW(app.animation().controllers().load("../scenes/Battle"), ContentError);
    EXPECT_THROW(app.animation().controllers().load(""), ContentError);
}

TEST(AnimatorController, ShippedControllersLoadWithTheParametersTheGameUses) {
    App app;
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(app.options().contentDir / "animators")) {
        if (entry.path().extension() != ".json") continue;
        ASSERT_NO_THROW(app.animation().controllers().load(entry.path().stem().string())) << entry.path();
        ++count;
    }
    // An empty folder would pass the loop without a single check, so a minimum count is needed.
    EXPECT_GE(count, 3u);
    for (const char* unit : {"Unit", "Archer"}) {
        auto c = app.animation().controllers().load(unit);
        for (const char* p : {"Attacking", "Spawning"})
            EXPECT_GE(c->parameterIndex(p), 0) << unit << " " << p;
        for (const char* s : {"idle", "run", "attack", "spawning"})
            EXPECT_GE(c->stateIndex(s), 0) << unit << " " << s;
        EXPECT_TRUE(c->states()[std::size_t(c->stateIndex("attack"))].loop);
    }
    auto banner = app.animation().controllers().load("Banner");
    int start = banner->parameterIndex("start");
    // ASSERT, not EXPECT, because the next line uses the value as an index.
    ASSERT_GE(start, 0);
    EXPECT_TRUE(banner->parameters()[std::size_t(start)].trigger);
}

TEST(AnimatorContent, FieldsAndOperationsAreRegistered) {
    App app;
    const TypeInfo* info = app.types().find("Animator");
    ASSERT_TRUE(info);
    for (const char* f : {"controller", "enabled", "speed"}) EXPECT_TRUE(info->field(f)) << f;
    Animator& a = makeAnimator(app, "Banner");
    std::vector<Value> args{Value("start")};
    EXPECT_TRUE(app.types().call(a, "setTrigger", args, app.log()));
    run(app, 1);
    EXPECT_EQ(a.currentStateName(), "show");
}

TEST(AnimatorContent, DisabledOrInactiveAnimatorsHoldTheirState) {
    App app;
    Animator& a = makeAnimator(app, "Unit");
    Animator& b = makeAnimator(app, "Unit");
    a.setBool("Attacking", true);
    b.setBool("Attacking", true);
    // One tick puts both in "attack" at time 0. The next 30 would bring them to 0.5, so a time
    // still at 0 shows that switching off either the component or its object stops the clock.
    run(app, 1);
    a.enabled = false;
    b.gameObject().setActive(false);
    run(app, 30);
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), 0);
    EXPECT_FLOAT_EQ(b.currentStateNormalizedTime(0), 0);
}
