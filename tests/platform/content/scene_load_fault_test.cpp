/*
 * Checks that a scene load that fails late leaves the running scene as it was. RunningScene writes
 * and starts a scene of three probes that report to a journal; a test then asks for a faulty scene
 * and lets expectUntouched() compare objects, references and the next frame's updates. The last
 * test covers a load that works and shows which objects its paths may reach.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/core/log.h"
#include "platform/probe.h"
#include "platform/scene/scene_manager.h"
#include "support/scratch_folder.h"

using namespace platform;
using test::Journal;
using test::Probe;

namespace {

constexpr double frame = 1.0 / 60.0;

// A content folder with a running scene "Old" of three probes, two of them nested, and one template.
class RunningScene {
public:
    // Only writes files. The App is built afterwards from options(), and start() must run before
    // expectUntouched(), which reads the probes collected there.
    RunningScene() {
        std::filesystem::create_directories(folder / "content" / "scenes");
        std::filesystem::create_directories(folder / "content" / "templates");
        write("templates/Plain.json", R"({ "name": "Plain", "children": [ { "name": "Inner" } ] })");
        write("scenes/Old.json", R"({ "objects": [
            { "name": "A", "components": [ { "type": "Probe", "fields": { "target": { "object": "A/B" } } } ],
              "children": [ { "name": "B", "components": [ { "type": "Probe" } ] } ] },
            { "name": "C", "components": [ { "type": "Probe", "fields": { "counter": 3 } } ] } ] })");
    }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(folder / "content" / relative) << text;
    }
    App::Options options() const {
        auto o = test::probeOptions();
        o.contentDir = folder / "content";
        return o;
    }
    // Loads "Old" and hands every probe the journal.
    void start(App& app, Journal& journal) {
        app.scenes().loadSceneNow("Old");
        for (Probe* p : app.scene().findObjectsOfType<Probe>()) {
            // The label is the path, so a journal line such as "A/B.update" tells which probe
            // wrote it.
            p->label = p->gameObject().path();
            p->journal = &journal;
            // Collected in the order A, A/B, C, and expectUntouched() relies on these positions.
            probes.emplace_back(p);
        }
        // Runs one frame and drops what it wrote, so start-up calls do not mix with the lines
        // compared later.
        app.tick(frame);
        journal.lines.clear();
    }
    // Every probe of "Old" is still there, unchanged, and updated in the next frame.
    void expectUntouched(App& app, Journal& journal) const {
        EXPECT_EQ(app.scenes().activeSceneName(), "Old");
        std::vector<std::string> paths;
        // The full list is compared, so an object left over from the failed load shows up as well
        // as a lost one.
        for (const auto& o : app.scene().objects()) paths.push_back(o->path());
        EXPECT_EQ(paths, (std::vector<std::string>{"A", "A/B", "C"}));
        for (const auto& p : probes) ASSERT_TRUE(p);
        EXPECT_EQ(probes[0]->target.get(), &probes[1]->gameObject());
        EXPECT_EQ(probes[2]->counter, 3);
        journal.lines.clear();
        app.tick(frame);
        // Parents come before children, and all updates before the first late update. A probe that
        // was disabled or started anew by the failed load would change this list.
        EXPECT_EQ(journal.lines,
                  (std::vector<std::string>{"A.update", "A/B.update", "C.update", "A.lateUpdate",
                                            "A/B.lateUpdate", "C.lateUpdate"}));
    }

    test::ScratchFolder folder;
    // References and not plain pointers, so a destroyed probe reads as false instead of dangling.
    std::vector<Ref<Probe>> probes;
};

// Faults that show only once the new objects exist and their references are resolved.
struct ResolutionFault {
    const char* scene;
    const char* expected;
};

// The test of a load requested within a frame uses the first entry by index and looks for
// "Nowhere" in the log, so that entry has to stay first.
const ResolutionFault resolutionFaults[] = {
    {R"({ "objects": [ { "name": "N", "components": [ { "type": "Probe", "fields": { "target": { "object": "Nowhere" } } } ] } ] })",
     "scenes/New.json: /objects/0/components/0/fields/target: no object \"Nowhere\" (field target of Probe "
     "on \"N\")"},
    // The running scene's objects are not the new scene's: a path may not reach them.
    {R"({ "objects": [ { "name": "N", "children": [ { "name": "M", "components": [ { "type": "Probe",
          "fields": { "target": { "object": "C" } } } ] } ] } ] })",
     "scenes/New.json: /objects/0/children/0/components/0/fields/target: no object \"C\" (field target of "
     "Probe "
     "on \"N/M\")"},
    {R"({ "objects": [ { "name": "N" }, { "instance": "Plain", "name": "P", "fields": { "Probe": { "counter": 1 } } } ] })",
     "scenes/New.json: /objects/1/fields/Probe: the instance has no Probe (instance \"P\")"},
};

}  // namespace

TEST(SceneLoadFault, AResolutionFaultKeepsTheRunningSceneUntouched) {
    for (const auto& fault : resolutionFaults) {
        // Declared before the App because the probes hold a plain pointer to it for as long as
        // they live.
        Journal journal;
        RunningScene running;
        running.write("scenes/New.json", fault.scene);
        App app(running.options());
        running.start(app, journal);
        try {
            app.scenes().loadSceneNow("New");
            ADD_FAILURE() << "no error for " << fault.scene;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(fault.expected), std::string::npos) << e.what();
        }
        running.expectUntouched(app, journal);
    }
}

TEST(SceneLoadFault, AFailedLoadAskedForInAFrameIsLoggedAndTheSceneRunsOn) {
    Journal journal;
    RunningScene running;
    running.write("scenes/New.json", resolutionFaults[0].scene);
    App app(running.options());
    running.start(app, journal);
    app.scenes().loadScene("New");
    // The requested load happens inside this tick, where there is no caller to catch an error, so
    // the fault has to turn up in the log and the tick itself must not throw.
    app.tick(frame);
    // Stops here if nothing was logged, as back() on an empty list is undefined.
    ASSERT_FALSE(app.log().lines().empty());
    EXPECT_NE(app.log().lines().back().find("Scene load failed"), std::string::npos);
    EXPECT_NE(app.log().lines().back().find("no object \"Nowhere\""), std::string::npos);
    running.expectUntouched(app, journal);
}

TEST(SceneLoadFault, PathsResolveWithinTheNewSceneAndThePersistentObjects) {
    Journal journal;
    RunningScene running;
    // The first target lies among the objects kept from the old scene, the second among those of
    // the new one.
    running.write("scenes/New.json", R"({ "objects": [
        { "name": "C", "components": [ { "type": "Probe", "fields": { "target": { "object": "A/B" } } } ] },
        { "name": "D", "components": [ { "type": "Probe", "fields": { "target": { "object": "C" } } } ] } ] })");
    App app(running.options());
    running.start(app, journal);
    // A is kept across loads with its child B; the old C is not, so "C" must name the new one.
    app.scene().dontDestroyOnLoad(*app.scene().find("A"));
    // Tracks the old C, so the check after the load can show that it is gone and that a later
    // match for "C" is the new object.
    Ref<GameObject> oldC = app.scene().find("C");
    app.scenes().loadSceneNow("New");
    EXPECT_FALSE(oldC);
    Ref<GameObject> kept = app.scene().findByPath("A/B");
    ASSERT_TRUE(kept);
    auto probes = app.scene().findObjectsOfType<Probe>();
    // The kept A and A/B come first, followed by the new C and D, which puts the new C at index 2.
    ASSERT_EQ(probes.size(), 4u);
    EXPECT_EQ(probes[2]->gameObject().name(), "C");
    EXPECT_EQ(probes[2]->target.get(), kept.get());
    EXPECT_EQ(probes[3]->target.get(), &probes[2]->gameObject());
}
