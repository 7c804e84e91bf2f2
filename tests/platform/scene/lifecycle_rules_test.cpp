// The lifecycle rules of the frame, one case each, read from what a probe journals.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/lifecycle_probe.h"
#include "platform/scene/scene_manager.h"
#include "support/scratch_folder.h"

using namespace platform;
using test::frame;
using test::Journal;
using test::LifecycleProbe;
using test::note;

namespace {

// Puts the outcome of a lookup by name into words for the journal, so a case can show at which
// moment an object stops being found.
std::string found(App& app, const char* name) {
    return std::string(name) + (app.scene().find(name) ? " found" : " not found");
}

// The script runs against a fresh App, and the journal lists every line it must leave, in exact
// order. An extra callback fails a case just as a missing one does.
struct LifecycleCase {
    const char* name;
    std::function<void(App&)> script;
    std::vector<std::string> journal;
};

// GoogleTest picks this overload up to print a parameter; without it, a failure would dump the
// struct's bytes.
void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }

const LifecycleCase cases[] = {
    {"CallbacksFollowTheFrameOrder",
     [](App& app) {
         // Awake and onEnable run while the probe is being added, which is why they precede the
         // first "frame" line. Start waits for the frame, and each phase finishes for both probes
         // before the next begins.
         test::lifecycleProbe(app, "a");
         test::lifecycleProbe(app, "b");
         frame(app);
         frame(app);
     },
     {"a.awake", "a.onEnable", "b.awake", "b.onEnable",                                       //
      "frame", "a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate",  //
      "frame", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}},

    {"InactiveObjectIsNotUpdatedItselfOrThroughItsParent",
     [](App& app) {
         auto& parent = app.scene().createObject("parent");
         test::lifecycleProbe(app, "a", &parent.transform());
         auto& b = test::lifecycleProbe(app, "b");
         frame(app);
         // The parent carries no probe, so a.onDisable shows the change reaching the child. It is
         // journaled at once, before the next "frame" line.
         parent.setActive(false);
         b.gameObject().setActive(false);
         frame(app);
         // Only a comes back, since b was switched off on its own object. It gets onEnable again
         // but no second start.
         parent.setActive(true);
         frame(app);
     },
     {"a.awake", "a.onEnable", "b.awake", "b.onEnable",                                       //
      "frame", "a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate",  //
      "a.onDisable", "b.onDisable",                                                           //
      "frame",                                                                                //
      "a.onEnable",                                                                           //
      "frame", "a.update", "a.lateUpdate"}},

    {"DisabledBehaviourIsNotUpdated",
     [](App& app) {
         auto& a = test::lifecycleProbe(app, "a");
         test::lifecycleProbe(app, "b");
         frame(app);
         // Clearing the flag journals no onDisable, and setting it again no onEnable, unlike
         // setActive. It only leaves out a's update and lateUpdate while it is false.
         a.enabled = false;
         frame(app);
         a.enabled = true;
         frame(app);
     },
     {"a.awake", "a.onEnable", "b.awake", "b.onEnable",                                       //
      "frame", "a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate",  //
      "frame", "b.update", "b.lateUpdate",                                                    //
      "frame", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}},

    {"StartWaitsUntilActiveAndEnabledAndComesOnce",
     [](App& app) {
         auto& a = test::lifecycleProbe(app, "a");
         // The probe was enabled when added, so its awake and onEnable are already journaled. Only
         // start is held back, until the frame after the flag returns.
         a.enabled = false;
         auto& holder = app.scene().createObject("holder");
         holder.setActive(false);
         test::lifecycleProbe(app, "c", &holder.transform());  // not awoken while inactive
         frame(app);
         a.enabled = true;
         // Activating the holder gives c its delayed awake and onEnable right here; its start
         // follows in the next frame, beside a's.
         holder.setActive(true);
         frame(app);
         // The second round off and on must not bring another start for either probe: c gets
         // onDisable and onEnable, a just resumes updating.
         a.enabled = false;
         holder.setActive(false);
         frame(app);
         a.enabled = true;
         holder.setActive(true);
         frame(app);
     },
     {"a.awake",      "a.onEnable",  //
      "frame",                       //
      "c.awake",      "c.onEnable",  //
      "frame",        "a.start",      "c.start",  "a.update",     "c.update",
      "a.lateUpdate", "c.lateUpdate",  //
      "c.onDisable",                   //
      "frame",                         //
      "c.onEnable",                    //
      "frame",        "a.update",     "c.update", "a.lateUpdate", "c.lateUpdate"}},

    {"AwakeRunsInCreationOrderForScenesAndTemplateCopies",
     [](App& app) {
         // Both trees come from the files the fixture writes. Objects wake parent first and depth
         // first, so Leaf comes before Right, and each gets its onEnable before the next one's
         // awake.
         app.scenes().loadSceneNow("Order");
         note(app, "instantiate");
         app.scene().instantiate(app.content().findTemplate("Squad"));
     },
     {"Root.awake", "Root.onEnable", "Left.awake", "Left.onEnable", "Leaf.awake", "Leaf.onEnable",
      "Right.awake", "Right.onEnable", "Other.awake", "Other.onEnable",  //
      "instantiate", "Leader.awake", "Leader.onEnable", "Member.awake", "Member.onEnable"}},

    {"RefToADestroyedObjectReadsGoneAfterItsSlotIsReused",
     [](App& app) {
         auto& a = test::lifecycleProbe(app, "a");
         Ref<GameObject> heldObject = &a.gameObject();
         Ref<LifecycleProbe> heldProbe = &a;
         // The handles are copied now because a is gone after the frame, and its slots could not
         // be read from it then.
         ObjectTable::Handle objectSlot = a.gameObject().objectHandle(), probeSlot = a.objectHandle();
         app.scene().destroy(a.gameObject());
         // Destruction waits for the end of this frame, so a still gets start, update and
         // lateUpdate before onDisable and onDestroy.
         frame(app);
         auto& b = test::lifecycleProbe(app, "b");
         // Only the indexes are compared. The new object sitting at the same index is what makes
         // the test count: a Ref that went by index alone would now read b.
         bool reused = b.gameObject().objectHandle().index == objectSlot.index &&
                       b.objectHandle().index == probeSlot.index;
         note(app, reused ? "slots reused" : "slots not reused");
         note(app, heldObject ? "object reads " + heldObject->name() : "object reads gone");
         note(app, heldProbe ? "probe reads " + heldProbe->gameObject().name() : "probe reads gone");
     },
     {"a.awake", "a.onEnable",                                                       //
      "frame", "a.start", "a.update", "a.lateUpdate", "a.onDisable", "a.onDestroy",  //
      "b.awake", "b.onEnable", "slots reused", "object reads gone", "probe reads gone"}},

    {"ObjectsCreatedDuringStartOrUpdateStartInTheNextFrame",
     [](App& app) {
         auto& s = test::lifecycleProbe(app, "s");
         // The new probe wakes inside the callback, but gets neither start nor update in this
         // frame, even though the update phase is still to come. In the next frame both newcomers
         // start before s updates.
         s.duringStart = [](LifecycleProbe& p) { test::lifecycleProbe(p.app(), "fromStart"); };
         s.duringUpdate = [](LifecycleProbe& p) { test::lifecycleProbe(p.app(), "fromUpdate"); };
         frame(app);
         frame(app);
     },
     {"s.awake", "s.onEnable",                                                //
      "frame", "s.start", "fromStart.awake", "fromStart.onEnable",            //
      "s.update", "fromUpdate.awake", "fromUpdate.onEnable", "s.lateUpdate",  //
      "frame", "fromStart.start", "fromUpdate.start",                         //
      "s.update", "fromStart.update", "fromUpdate.update",                    //
      "s.lateUpdate", "fromStart.lateUpdate", "fromUpdate.lateUpdate"}},

    {"ObjectsDestroyedDuringUpdateGoAtTheEndOfTheFrame",
     [](App& app) {
         test::lifecycleProbe(app, "first");
         // The killer sits between its victims, so one has already updated when destroyed and the
         // other has not. The latter still gets its update, and both get lateUpdate.
         auto& killer = test::lifecycleProbe(app, "killer");
         test::lifecycleProbe(app, "last");
         killer.duringUpdate = [](LifecycleProbe& p) {
             // The App is taken from the probe, as the callback runs later, inside the frame, and
             // captures nothing.
             App& app = p.app();
             app.scene().destroy(*app.scene().find("first"));
             app.scene().destroy(*app.scene().find("last"));
             note(app, found(app, "first"));
             note(app, found(app, "last"));
         };
         frame(app);
         // Asked again once the frame has returned, when the pending destruction has been carried
         // out, the same lookup fails.
         note(app, found(app, "first"));
         frame(app);
     },
     {"first.awake",
      "first.onEnable",
      "killer.awake",
      "killer.onEnable",
      "last.awake",
      "last.onEnable",
      "frame",
      "first.start",
      "killer.start",
      "last.start",  //
      "first.update",
      "killer.update",
      "first found",
      "last found",
      "last.update",  //
      "first.lateUpdate",
      "killer.lateUpdate",
      "last.lateUpdate",  //
      "first.onDisable",
      "first.onDestroy",
      "last.onDisable",
      "last.onDestroy",   //
      "first not found",  //
      "frame",
      "killer.update",
      "killer.lateUpdate"}},

    {"PhysicsTakesAtMostTenStepsAFrameAndDropsTheRest",
     [](App& app) {
         auto steps = [&] { note(app, "steps " + std::to_string(app.physics().stepCount())); };
         frame(app, 1.0);  // 50 steps owed
         steps();
         // One step's worth of time raises the count from 10 to 11. Had the 40 steps left over
         // been kept, this frame would have run ten again and reached 20.
         frame(app, double(Time::fixedDeltaTime));
         steps();
         // At 50 steps a second, 0.1 seconds owes five steps, below the cap, so the running total
         // goes from 11 to 16.
         frame(app, 0.1);
         steps();
     },
     {"frame", "steps 10", "frame", "steps 11", "frame", "steps 16"}},
};

class LifecycleRules : public testing::TestWithParam<LifecycleCase> {
protected:
    // GoogleTest constructs the fixture anew for each case, so each gets its own files. The
    // folders must exist before the writes, because an ofstream does not create them and would
    // fail silently.
    LifecycleRules() {
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(content / "templates");
        // The component type must match the name under which lifecycleOptions registers the probe.
        // The nesting and order here fix the awake order that the creation order case expects.
        write("scenes/Order.json", R"({ "objects": [
            { "name": "Root", "components": [ { "type": "LifecycleProbe" } ], "children": [
                { "name": "Left", "components": [ { "type": "LifecycleProbe" } ], "children": [
                    { "name": "Leaf", "components": [ { "type": "LifecycleProbe" } ] } ] },
                { "name": "Right", "components": [ { "type": "LifecycleProbe" } ] } ] },
            { "name": "Other", "components": [ { "type": "LifecycleProbe" } ] } ] })");
        write("templates/Squad.json", R"({ "name": "Leader", "components": [ { "type": "LifecycleProbe" } ],
            "children": [ { "name": "Member", "components": [ { "type": "LifecycleProbe" } ] } ] })");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before an
    // App reads it.
    void write(const char* relative, const char* text) const { std::ofstream(content / relative) << text; }
    App::Options options() const {
        App::Options o = test::lifecycleOptions();
        o.contentDir = content.path();
        return o;
    }
    // As a fixture member it outlives the App, which is local to the test body.
    test::ScratchFolder content;
};

}  // namespace

TEST_P(LifecycleRules, Hold) {
    App app(options());
    GetParam().script(app);
    // The journal is read while the App is still alive, so callbacks from its teardown never
    // belong in an expected list.
    EXPECT_EQ(app.shared<Journal>().lines, GetParam().journal);
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Frame, LifecycleRules, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });
