#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/probe.h"
#include "platform/scene/scene_manager.h"
#include "support/scratch_folder.h"

using namespace platform;
using test::Probe;

namespace {

// A base scene "Base" with a panel of two buttons and a manager, and a template.
class VariantFolder {
public:
    VariantFolder() {
        std::filesystem::create_directories(folder / "scenes");
        std::filesystem::create_directories(folder / "templates");
        write("templates/Wall.json",
              R"({ "name": "Wall", "components": [ { "type": "Probe", "fields": { "counter": 100 } } ] })");
        write("scenes/Base.json", R"({ "objects": [
            { "name": "Canvas", "children": [
                { "name": "Panel", "children": [ { "name": "Play/pause" }, { "name": "Quit" } ] },
                { "name": "Footer" } ] },
            { "instance": "Wall", "name": "Wall 1" },
            { "name": "Manager", "components": [ { "type": "Probe", "fields": { "label": "desktop", "speed": 2 } } ] } ] })");
    }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(folder / relative) << text;
    }
    App::Options options() const {
        auto o = test::probeOptions();
        o.contentDir = folder.path();
        return o;
    }
    test::ScratchFolder folder;
};

std::vector<std::string> paths(const App& app) {
    std::vector<std::string> out;
    for (const auto& o : const_cast<App&>(app).scene().objects()) out.push_back(o->path());
    return out;
}

std::string loadError(App& app, const char* scene) {
    try {
        app.scenes().loadSceneNow(scene);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(loaded)";
}

}  // namespace

TEST(SceneVariant, IsTheBaseWithObjectsAddedInPlaceAndFieldsAndTagsOverriddenByPath) {
    VariantFolder f;
    f.write("scenes/Touch.json", R"({ "extends": "Base",
        "objects": [
            { "parent": "Canvas", "before": "Footer", "name": "Buttons",
              "components": [ { "type": "Probe", "fields": { "target": { "object": "Manager" } } } ] },
            { "before": "Manager", "name": "Mobile" },
            { "name": "Last" } ],
        "tags": { "Canvas/Panel/Play\\/pause": "Mobile units button" },
        "fields": {
            "Manager": { "Probe": { "label": "touch", "target": { "object": "Canvas/Buttons" } } },
            "Wall 1": { "Probe": { "counter": 7 } } } })");
    App app(f.options());
    app.scenes().loadSceneNow("Touch");
    EXPECT_EQ(paths(app), (std::vector<std::string>{"Canvas", "Canvas/Panel", "Canvas/Panel/Play\\/pause",
                                                    "Canvas/Panel/Quit", "Canvas/Buttons", "Canvas/Footer",
                                                    "Wall 1", "Mobile", "Manager", "Last"}));
    EXPECT_EQ(app.scenes().activeSceneName(), "Touch");
    Probe* manager = app.scene().find("Manager")->getComponent<Probe>();
    EXPECT_EQ(manager->label, "touch");
    EXPECT_EQ(manager->speed, 2.0f) << "fields the variant leaves alone keep the base's values";
    EXPECT_EQ(manager->target.get(), app.scene().findByPath("Canvas/Buttons").get());
    EXPECT_EQ(app.scene().find("Buttons")->getComponent<Probe>()->target.get(),
              app.scene().find("Manager").get());
    EXPECT_EQ(app.scene().find("Wall 1")->getComponent<Probe>()->counter, 7);
    EXPECT_EQ(app.scene().findWithTag("Mobile units button").get(), app.scene().find("Play/pause").get());

    // The base itself is unchanged by its variant.
    app.scenes().loadSceneNow("Base");
    EXPECT_EQ(paths(app),
              (std::vector<std::string>{"Canvas", "Canvas/Panel", "Canvas/Panel/Play\\/pause",
                                        "Canvas/Panel/Quit", "Canvas/Footer", "Wall 1", "Manager"}));
    EXPECT_EQ(app.scene().find("Manager")->getComponent<Probe>()->label, "desktop");
    EXPECT_FALSE(app.scene().findWithTag("Mobile units button"));
}

TEST(SceneVariant, AVariantMayExtendAVariant) {
    VariantFolder f;
    f.write("scenes/Middle.json", R"({ "extends": "Base", "objects": [ { "name": "Middle" } ],
        "fields": { "Manager": { "Probe": { "label": "middle", "counter": 1 } } } })");
    f.write("scenes/Top.json", R"({ "extends": "Middle", "objects": [ { "parent": "Middle", "name": "Top" } ],
        "fields": { "Manager": { "Probe": { "label": "top" } } } })");
    App app(f.options());
    app.scenes().loadSceneNow("Top");
    EXPECT_TRUE(app.scene().findByPath("Middle/Top"));
    Probe* manager = app.scene().find("Manager")->getComponent<Probe>();
    EXPECT_EQ(manager->label, "top");
    EXPECT_EQ(manager->counter, 1);
}

TEST(SceneVariant, FaultsNameTheVariantFileAndPlaceAndTheRunningSceneStays) {
    struct Case {
        const char* files[2][2];
        const char* expected;
    };
    const Case cases[] = {
        {{{"scenes/V.json", R"({ "extends": "V" })"}, {}},
         "scenes/V.json: /extends: scenes extend each other in a cycle: \"V\" -> \"V\""},
        {{{"scenes/V.json", R"({ "extends": "W" })"}, {"scenes/W.json", R"({ "extends": "V" })"}},
         "scenes/W.json: /extends: scenes extend each other in a cycle: \"V\" -> \"W\" -> \"V\""},
        {{{"scenes/V.json", R"({ "extends": "Nothing" })"}, {}},
         "scenes/V.json: /extends: no scene \"Nothing\""},
        {{{"scenes/V.json",
           R"({ "extends": "Base", "fields": { "Canvas/Nope": { "Probe": { "counter": 1 } } } })"},
          {}},
         "scenes/V.json: /fields/Canvas~1Nope: no object \"Canvas/Nope\" in the scene this one extends"},
        {{{"scenes/V.json",
           R"({ "extends": "Base", "fields": { "Canvas": { "Probe": { "counter": 1 } } } })"},
          {}},
         "scenes/V.json: /fields/Canvas/Probe: object \"Canvas\" has no Probe"},
        {{{"scenes/V.json",
           R"({ "extends": "Base", "fields": { "Manager": { "Probe": { "counter": "x" } } } })"},
          {}},
         "scenes/V.json: /fields/Manager/Probe/counter: expected a whole number"},
        {{{"scenes/V.json", R"({ "extends": "Base", "objects": [ { "before": "Nobody", "name": "X" } ] })"},
          {}},
         "scenes/V.json: /objects/0/before: no object \"Nobody\" to place this before"},
        {{{"scenes/V.json",
           R"({ "extends": "Base", "objects": [ { "parent": "Canvas/Gone", "name": "X" } ] })"},
          {}},
         "scenes/V.json: /objects/0/parent: no object \"Canvas/Gone\""},
        {{{"scenes/V.json", R"({ "extends": "Base", "tags": { "Manager": 3 } })"}, {}},
         "scenes/V.json: /tags/Manager: expected"},
        {{{"scenes/V.json",
           R"({ "extends": "Base", "fields": { "Manager": { "Probe": { "target": { "object": "Gone" } } } } })"},
          {}},
         "scenes/V.json: /fields/Manager/Probe/target: no object \"Gone\" (field target of Probe on "
         "\"Manager\")"},
        {{{"scenes/V.json", R"({ "extends": "Base", "colour": 1 })"}, {}},
         "scenes/V.json: /colour: unknown key"},
    };
    for (const auto& c : cases) {
        VariantFolder f;
        for (const auto& file : c.files)
            if (file[0]) f.write(file[0], file[1]);
        App app(f.options());
        app.scenes().loadSceneNow("Base");
        std::string error = loadError(app, "V");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(app.scenes().activeSceneName(), "Base") << c.expected;
        EXPECT_EQ(paths(app).size(), 7u) << c.expected;
    }
}
