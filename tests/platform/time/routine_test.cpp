/*
 * Ticks an app by fixed steps and checks when routines and repeating invocations run, pause and
 * end. A behaviour starts a coroutine, which runs to its first wait inside startRoutine; later
 * ticks resume it, and the marks or counters it leaves show how far it came. Both kinds of work
 * follow the scaled game clock and are dropped with their owner. The counts of the scheduler are
 * read after stopping or destroying, to show that no entry stays behind.
 */
#include <gtest/gtest.h>

#include "platform/probe.h"
#include "platform/scene/routine_scheduler.h"

using namespace platform;

namespace {
constexpr double frame = 1.0 / 60.0;

struct Waiter : Behaviour {
    std::vector<std::pair<std::string, float>> marks;
    void mark(const char* what) { marks.emplace_back(what, app().time().time()); }
    // Passes through three kinds of wait and leaves a mark after each, so the number of marks
    // tells which wait the routine is in: one mark means it still waits for the half second.
    Routine run() {
        mark("begin");
        co_await WaitForSeconds{0.5f};
        mark("half second");
        co_await NextFrame{};
        mark("next frame");
        co_await EndOfFrame{};
        mark("end of frame");
    }
};
}  // namespace

TEST(Routines, RunToFirstWaitAtOnceThenResumeOnTheGameClock) {
    App app;
    auto& w = app.scene().createObject("w").addComponent<Waiter>();
    w.startRoutine(w.run());
    ASSERT_EQ(w.marks.size(), 1u);
    int frames = 0;
    // The limit of 100 frames ends the loop if the routine never wakes, so a failure shows as a
    // wrong count and not as a hang.
    while (w.marks.size() < 2 && frames < 100) {
        app.tick(frame);
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // 0.5 s at 60 frames per second
    app.tick(frame);
    // A single tick brings two marks: the routine resumes for the next frame, then waits for the
    // end of that same frame and resumes again.
    ASSERT_EQ(w.marks.size(), 4u);
    EXPECT_EQ(w.marks[2].first, "next frame");
    EXPECT_EQ(w.marks[3].first, "end of frame");
    EXPECT_EQ(app.routines().routineCount(), 0u);
}

TEST(Routines, StandStillAtTimeScaleZero) {
    App app;
    auto& w = app.scene().createObject("w").addComponent<Waiter>();
    app.time().setTimeScale(0);
    w.startRoutine(w.run());
    // These 600 ticks are 10 s of real time, far past the half second, but they add nothing to the
    // scaled clock.
    for (int i = 0; i < 600; ++i) app.tick(frame);
    EXPECT_EQ(w.marks.size(), 1u);
    app.time().setTimeScale(1);
    // Thirty ticks complete the half second and one more covers both frame waits.
    for (int i = 0; i < 31; ++i) app.tick(frame);
    EXPECT_EQ(w.marks.size(), 4u);
}

TEST(Routines, StopWithTheirObject) {
    App app;
    auto& w = app.scene().createObject("w").addComponent<Waiter>();
    w.startRoutine(w.run());
    app.scene().destroy(w.gameObject());
    app.tick(frame);
    EXPECT_EQ(app.routines().routineCount(), 0u);
    for (int i = 0; i < 60; ++i) app.tick(frame);  // nothing resumes into the freed behaviour
}

TEST(Invocations, RepeatOnTheGameClockAndStopWithTheirObject) {
    App app(test::probeOptions());
    auto& p = test::addProbe(app, "p", nullptr);
    app.tick(frame);
    // The first delay is 1 s and the interval 5 s, so calls fall due at 1, 6 and 11 s; the samples
    // sit 0.01 s on either side of each.
    p.invokeRepeating("Bump", 1.0f, 5.0f);
    struct Sample {
        double seconds;
        int calls;
    };
    // First call 1 s after the start, then every 5 s.
    const Sample samples[] = {{0.99, 0}, {1.01, 1}, {5.99, 1}, {6.01, 2}, {10.99, 2}, {11.01, 3}};
    double elapsed = 0;
    for (auto s : samples) {
        // Repeated adding of 0.01 gathers rounding error. Without the slack, a sum just short of
        // 0.99 would cause one more tick and reach the call due at 1 s too early.
        while (elapsed + 1e-9 < s.seconds) {
            app.tick(0.01);
            elapsed += 0.01;
        }
        EXPECT_EQ(p.counter, s.calls) << "at " << s.seconds << " s";
    }
    app.time().setTimeScale(0);
    // Ten seconds of real time would hold two more calls if the interval ran on the unscaled
    // clock.
    for (int i = 0; i < 1000; ++i) app.tick(0.01);
    EXPECT_EQ(p.counter, 3);
    app.time().setTimeScale(1);
    app.scene().destroy(p.gameObject());
    app.tick(frame);
    EXPECT_EQ(app.routines().invocationCount(), 0u);
}

TEST(Invocations, UnknownOperationIsRefusedWithALogLine) {
    App app(test::probeOptions());
    auto& p = test::addProbe(app, "p", nullptr);
    p.invokeRepeating("NoSuchThing", 0, 1);
    EXPECT_EQ(app.routines().invocationCount(), 0u);
    EXPECT_TRUE(app.log().contains("NoSuchThing"));
}

namespace {
struct Counter : Behaviour {
    int wakes = 0;
    // Loops for ever, so it ends only by being stopped; wakes grows by one per tick for each
    // running copy.
    Routine tick() {
        for (;;) {
            co_await NextFrame{};
            ++wakes;
        }
    }
};
}  // namespace

TEST(Routines, StoppingOneOwnerLeavesTheOthersRunning) {
    App app;
    auto& a = app.scene().createObject("a").addComponent<Counter>();
    auto& b = app.scene().createObject("b").addComponent<Counter>();
    // Interleaved, so a stop that compacts the list must keep every other entry.
    for (int i = 0; i < 1000; ++i) {
        a.startRoutine(a.tick());
        b.startRoutine(b.tick());
    }
    app.tick(frame);
    a.stopAllRoutines();
    EXPECT_EQ(app.routines().routineCount(), 1000u);
    app.tick(frame);
    app.tick(frame);
    // a had one tick before its stop, so 1000 routines woke once; b had three ticks, which makes
    // 3000.
    EXPECT_EQ(a.wakes, 1000);
    EXPECT_EQ(b.wakes, 3000);
}

TEST(Routines, EveryRoutineStopsWithTheScene) {
    // Held by pointer so that the app can be destroyed at a chosen point inside the test.
    auto app = std::make_unique<App>();
    for (int k = 0; k < 50; ++k) {
        auto& c = app->scene().createObject("c").addComponent<Counter>();
        for (int i = 0; i < 200; ++i) c.startRoutine(c.tick());
    }
    app->tick(frame);
    EXPECT_EQ(app->routines().routineCount(), 10000u);
    app->routines().stopEveryRoutine();
    EXPECT_EQ(app->routines().routineCount(), 0u);
    // A tick right after the stop checks that the emptied scheduler can still run.
    app->tick(frame);
    app.reset();  // the sanitizer build finds any routine frame left behind
}
