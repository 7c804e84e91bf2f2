// Structural changes made while the scene runs a pass over its objects: deferred, or refused.

#include <gtest/gtest.h>

#include "platform/scene/lifecycle_probe.h"
#include "platform/scene/scene_manager.h"

using namespace platform;
using test::LifecycleProbe;

namespace {

// One case: a change made during the update pass, and all the lines that the frame of the change
// and the next frame must write.
struct Change {
    const char* name;
    std::function<void(LifecycleProbe& actor)> make;
    // The "frame" entry divides the two frames. The order is compared exactly.
    std::vector<std::string> journal;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// Follows the result unchecked, so the object must exist.
GameObject& named(LifecycleProbe& p, const char* name) { return *p.scene().findByPath(name); }

// "actor" makes the change in its update, between "first" and "last": the pass goes on over the
// objects it began with, and the change shows at its documented point of this frame or the next.
const Change deferred[] = {
    {"CreatedObjectWaitsForTheNextFrame",
     [](LifecycleProbe& a) { test::lifecycleProbe(a.app(), "made"); },
     {"first.update", "actor.update", "made.awake", "made.onEnable", "last.update",         //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate",                            //
      "frame", "made.start", "first.update", "actor.update", "last.update", "made.update",  //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate", "made.lateUpdate"}},

    {"AddedComponentWaitsForTheNextFrame",
     [](LifecycleProbe& a) { named(a, "first").addComponent<LifecycleProbe>(); },
     {"first.update", "actor.update", "first.awake", "first.onEnable", "last.update",         //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate",                              //
      "frame", "first.start", "first.update", "actor.update", "last.update", "first.update",  //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate", "first.lateUpdate"}},

    {"DestroyedSelfFinishesTheFrame",
     [](LifecycleProbe& a) { a.scene().destroy(a.gameObject()); },
     {"first.update", "actor.update", "last.update",              //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate",  //
      "actor.onDisable", "actor.onDestroy",                       //
      "frame", "first.update", "last.update", "first.lateUpdate", "last.lateUpdate"}},

    {"DestroyedObjectsLaterInTheListFinishTheFrame",
     [](LifecycleProbe& a) {
         // Asked for in the reverse of creation order on purpose: the expected lines show
         // destruction in the order of the requests, last before first.
         a.scene().destroy(named(a, "last"));
         a.scene().destroy(named(a, "first"));
     },
     {"first.update", "actor.update", "last.update",                             //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate",                 //
      "last.onDisable", "last.onDestroy", "first.onDisable", "first.onDestroy",  //
      "frame", "actor.update", "actor.lateUpdate"}},

    {"DeactivatedObjectIsSkippedAtOnce",
     [](LifecycleProbe& a) { named(a, "last").setActive(false); },
     {"first.update", "actor.update", "last.onDisable",  //
      "first.lateUpdate", "actor.lateUpdate",            //
      "frame", "first.update", "actor.update", "first.lateUpdate", "actor.lateUpdate"}},

    {"ReparentedObjectKeepsItsPlace",
     [](LifecycleProbe& a) { named(a, "first").transform().setParent(&named(a, "last").transform()); },
     {"first.update", "actor.update", "last.update",              //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate",  //
      "frame", "first.update", "actor.update", "last.update",     //
      "first.lateUpdate", "actor.lateUpdate", "last.lateUpdate"}},
};

class DeferredChange : public testing::TestWithParam<Change> {};

}  // namespace

TEST_P(DeferredChange, TakesEffectAtItsDocumentedPoint) {
    App app(test::lifecycleOptions());
    test::lifecycleProbe(app, "first");
    auto& actor = test::lifecycleProbe(app, "actor");
    test::lifecycleProbe(app, "last");
    app.tick(1.0 / 60);  // all started
    // Set only after the first tick, so the change falls into a frame in which all three probes
    // are already started.
    actor.duringUpdate = GetParam().make;
    // Drops the lines of creation and start, which the expected lists leave out.
    app.shared<test::Journal>().lines.clear();
    app.tick(1.0 / 60);
    // The second frame, needed for changes that show only later, such as the start of an object
    // made during update.
    test::frame(app);
    EXPECT_EQ(app.shared<test::Journal>().lines, GetParam().journal);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SceneIteration, DeferredChange, testing::ValuesIn(deferred),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct Refusal {
    const char* name;
    // Only installs a callback on the actor. The refused call itself comes later, inside the tick.
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*arrange)(LifecycleProbe& actor);
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// One case each for the update, start and lateUpdate passes, so that the check is seen to cover
// more than one of them.
const Refusal refused[] = {
    {"DestroyNowInUpdate",
     [](LifecycleProbe& a) {
         a.duringUpdate = [](LifecycleProbe& p) { p.scene().destroyNow(p.gameObject()); };
     }},
    {"DestroyNowOfAnotherInStart",
     [](LifecycleProbe& a) {
         a.duringStart = [](LifecycleProbe& p) { p.scene().destroyNow(*p.scene().find("last")); };
     }},
    {"SceneLoadAtOnceInLateUpdate",
     [](LifecycleProbe& a) {
         a.duringLateUpdate = [](LifecycleProbe& p) { p.scene().clearForLoad("next"); };
     }},
};

class RefusedChange : public testing::TestWithParam<Refusal> {};

}  // namespace

TEST_P(RefusedChange, StopsADebugBuild) {
#ifdef NDEBUG
    // NDEBUG turns assert into nothing, so the tick would not stop and the death test would fail.
    GTEST_SKIP() << "assertions are off in this build";
#endif
    // This style runs the test binary anew for the child process instead of carrying on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the statement ends the process and its error output matches the text. The App
    // is built inside, so it exists only in the child. "last" is there for the case that looks it
    // up by name.
    EXPECT_DEATH(
        {
            App app(test::lifecycleOptions());
            auto& actor = test::lifecycleProbe(app, "actor");
            test::lifecycleProbe(app, "last");
            GetParam().arrange(actor);
            app.tick(1.0 / 60);
        },
        "during a pass of callbacks");
}

// Shares its prefix with the deferred cases. The suite names differ, so the full test names do not
// clash.
INSTANTIATE_TEST_SUITE_P(SceneIteration, RefusedChange, testing::ValuesIn(refused),
                         [](const auto& info) { return std::string(info.param.name); });
