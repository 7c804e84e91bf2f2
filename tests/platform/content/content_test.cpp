/*
 * Tests the way from JSON text to live objects: a test writes scenes and templates into its own
 * folder, starts an App on it, loads a scene and inspects the result. Further tests cover what
 * survives a scene change, that two Apps keep their state apart, and that calls by name check
 * their arguments. Row and Table are registered just for the test of lists, records, enums and
 * asset references, which also dumps the fields back to JSON.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/audio_clip_codec.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/input/key_code_codec.h"
#include "platform/prefs/preference_store.h"
#include "platform/probe.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template.h"
#include "platform/ui/gui_style.h"
#include "platform/ui/sprite_codec.h"

using namespace platform;
using test::Probe;

namespace {

// A content folder of its own per test, written from strings.
class ContentFolder {
public:
    // The path joins the run's seed and the test's name, and anything left under it is deleted
    // first, so a test starts with two empty subfolders. A second ContentFolder made in the same
    // test would get the same path and wipe the first.
    ContentFolder() {
        root = std::filesystem::temp_directory_path() /
               ("ramparts-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    // Declare the folder before the App that reads it, so that the App is destroyed first.
    ~ContentFolder() { std::filesystem::remove_all(root); }
    // An output stream creates no directories: a subfolder other than scenes and templates has to
    // be made before writing into it.
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative) << text;
    }
    // Keeps the probe setup, so content can name the Probe component, and redirects only the
    // content folder.
    App::Options options() const {
        auto o = test::probeOptions();
        o.contentDir = root;
        return o;
    }
    std::filesystem::path root;
};

}  // namespace

TEST(ContentLoad, BuildsObjectsFieldsReferencesAndInstances) {
    ContentFolder folder;
    folder.write("templates/Wall.json", R"({ "name": "Wall", "tag": "Player Castle",
        "components": [ { "type": "Probe", "fields": { "counter": 100, "target": { "object": "Top" } } } ],
        "children": [ { "name": "Top", "position": [0, 2, 0] } ] })");
    // Manager comes before the wall it points at, so its target can be found only once the whole
    // scene has been built. The two instances differ in what they override: the first gets its own
    // name and a counter of 400, the second keeps the template's 100.
    folder.write("scenes/Test.json", R"({ "objects": [
        { "name": "Manager", "components": [ { "type": "Probe", "fields": { "label": "m", "speed": 1.5,
            "target": { "object": "Wall 3/Top" } } } ] },
        { "instance": "Wall", "name": "Wall 3", "position": [12, 0, 40], "fields": { "Probe": { "counter": 400 } } },
        { "instance": "Wall", "position": [-12, 0, 40] } ] })");
    App app(folder.options());
    app.scenes().loadSceneNow("Test");
    auto manager = app.scene().find("Manager")->getComponent<Probe>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->speed, 1.5f);
    ASSERT_TRUE(manager->target);
    EXPECT_EQ(manager->target->path(), "Wall 3/Top");
    auto walls = app.scene().findAllWithTag("Player Castle");
    ASSERT_EQ(walls.size(), 2u);
    // The unnamed copy comes second, so the order of the results is that of the scene file.
    EXPECT_EQ(walls[0]->name(), "Wall 3");
    EXPECT_EQ(walls[0]->getComponent<Probe>()->counter, 400);
    EXPECT_EQ(walls[1]->getComponent<Probe>()->counter, 100);
    // A template's own paths name objects of each copy.
    EXPECT_EQ(walls[1]->getComponent<Probe>()->target.get(),
              &walls[1]->transform().find("Top")->gameObject());
    EXPECT_NEAR(walls[0]->transform().find("Top")->position().y, 2.0f, 1e-5f);
}

TEST(ContentLoad, FaultsNameFileAndPointerAndLoadNothing) {
    struct Case {
        std::string scene;
        std::string expected;
    };
    // The brackets are never closed, yet the expected error is the nesting limit and not invalid
    // JSON. The limit must therefore apply while the text is being read, before 100000 levels can
    // exhaust the stack.
    std::string deep = "{ \"objects\": [ { \"name\": \"A\", \"children\": [ ";
    for (int i = 0; i < 100000; ++i) deep += "[";
    // Each expected text is part of the whole message, which reads file, pointer, description.
    // Several cases put a valid object ahead of the fault, so the check for an empty scene also
    // shows that no part of it stays behind. A cycle is reported in the template that closes it:
    // Ping leads to Pong, and Pong names Ping again.
    const Case cases[] = {
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "fields": { "counter": "x" } } ] } ] })",
         "content-folder/scenes/Bad.json: /objects/0/components/0/fields/counter: expected a whole number"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "fields": { "speed": true } } ] } ] })",
         "/objects/0/components/0/fields/speed: expected a number"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "fields": { "sped": 1 } } ] } ] })",
         "/objects/0/components/0/fields/sped: unknown field \"sped\" of Probe"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
         "/objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({ "objects": [ { "name": "A" }, { "instance": "Missing" } ] })",
         "/objects/1/instance: no template \"Missing\""},
        {R"({ "objects": [ { "instance": "Broken" } ] })",
         "templates/Broken.json: /position: expected [x, y, z]"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "fields": { "target": { "object": "Nowhere" } } } ] } ] })",
         "/objects/0/components/0/fields/target: no object \"Nowhere\""},
        {R"({ "objects": [ { "name": "A", "colour": 1 } ] })", "/objects/0/colour: unknown key \"colour\""},
        {R"({ "objects": [ )", "content-folder/scenes/Bad.json: /: not valid JSON"},
        {R"({ "objects": [ { "instance": "../Wall" } ] })", "/objects/0/instance: not a template name"},
        {R"({ "objects": [ { "instance": "Loop" } ] })",
         "templates/Loop.json: /: templates instance each other in a cycle: \"Loop\" -> \"Loop\""},
        {R"({ "objects": [ { "name": "A", "children": [ { "instance": "Ping" } ] } ] })",
         "templates/Pong.json: /: templates instance each other in a cycle: \"Ping\" -> \"Pong\" -> \"Ping\""},
        {deep, "content-folder/scenes/Bad.json: /: nested deeper than 512 levels of arrays and objects (line 1)"},
    };
    for (const auto& c : cases) {
        ContentFolder folder;
        // The folder's real name changes with the test and the seed, so it is moved to a fixed
        // name that the table can spell out.
        std::filesystem::path renamed = folder.root.parent_path() / "content-folder";
        folder.write("templates/Broken.json", R"({ "name": "Broken", "position": [1, 2] })");
        folder.write("templates/Loop.json", R"({ "name": "Loop", "children": [ { "instance": "Loop" } ] })");
        folder.write("templates/Ping.json", R"({ "name": "Ping", "children": [ { "instance": "Pong" } ] })");
        folder.write("templates/Pong.json", R"({ "name": "Pong", "children": [ { "instance": "Ping" } ] })");
        folder.write("scenes/Bad.json", c.scene);
        // Clears what an interrupted run may have left, since a directory cannot be renamed onto
        // one that is not empty.
        std::filesystem::remove_all(renamed);
        std::filesystem::rename(folder.root, renamed);
        auto options = folder.options();
        options.contentDir = renamed;
        {
            App app(options);
            try {
                app.scenes().loadSceneNow("Bad");
                // Shortened because the deeply nested case is over 100000 characters long.
                ADD_FAILURE() << "no error for " << c.scene.substr(0, 200);
            } catch (const ContentError& e) {
                EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            }
            EXPECT_TRUE(app.scene().objects().empty()) << c.scene.substr(0, 200);
        }
        // Runs after the App's block has ended. The old name has to be restored because the
        // folder's destructor deletes that path and knows nothing of the other.
        std::filesystem::rename(renamed, folder.root);
    }
}

TEST(SceneLoad, KeepsPersistentObjectsAndSharedValues) {
    ContentFolder folder;
    folder.write("scenes/One.json", R"({ "objects": [ { "name": "Keeper" }, { "name": "Local" } ] })");
    folder.write("scenes/Two.json", R"({ "objects": [ { "name": "Other" } ] })");
    struct Shared {
        int gold = 0;
    };
    App app(folder.options());
    app.scenes().loadSceneNow("One");
    // These references turn false once their object is destroyed, which is how the checks below
    // tell kept objects from removed ones.
    Ref<GameObject> keeper = app.scene().find("Keeper");
    Ref<GameObject> local = app.scene().find("Local");
    // Only the parent is marked as persistent below; the child has to be kept because it hangs
    // under it.
    auto& child = app.scene().createObject("Kept child", &keeper->transform());
    app.scene().dontDestroyOnLoad(*keeper);
    app.shared<Shared>().gold = 300;
    app.scenes().loadScene("Two");
    EXPECT_TRUE(local);  // the load waits for the end of the frame
    app.tick(1.0 / 60);
    EXPECT_EQ(app.scenes().activeSceneName(), "Two");
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(app.scene().find("Kept child"));
    // Comparing addresses shows that this is the same object carried over, not a new one with the
    // same name.
    EXPECT_EQ(&app.scene().find("Kept child")->transform(), &child.transform());
    EXPECT_FALSE(local);
    EXPECT_TRUE(app.scene().find("Other"));
    // Shared values belong to the App and not to a scene, so the load leaves them alone.
    EXPECT_EQ(app.shared<Shared>().gold, 300);
}

TEST(AppIsolation, TwoAppsShareNothing) {
    // Both start from equal options, so a difference seen below can come only from what is done to
    // a.
    App a(test::probeOptions()), b(test::probeOptions());
    struct Shared {
        int gold = 0;
    };
    a.shared<Shared>().gold = 5;
    a.scene().createObject("only in a").setTag("Knight");
    a.time().setTimeScale(0);
    a.prefs().setInt("gems", 7);
    a.tick(0.5);
    b.tick(0.5);
    // Nothing has written to b's value, so it must still be the default 0.
    EXPECT_EQ(b.shared<Shared>().gold, 0);
    EXPECT_FALSE(b.scene().find("only in a"));
    EXPECT_FALSE(b.scene().findWithTag("Knight"));
    // Both were ticked by 0.5 s, but a has a time scale of 0, so only b's clock moves.
    EXPECT_EQ(b.time().time(), 0.5f);
    EXPECT_EQ(a.time().time(), 0.0f);
    EXPECT_FALSE(b.prefs().hasKey("gems"));
    EXPECT_EQ(a.random().next(), b.random().next());  // same seed, separate generators
}

TEST(TypeRegistryCalls, CheckArgumentsAndRefuseMismatches) {
    App app(test::probeOptions());
    auto& p = test::addProbe(app, "p", nullptr);
    std::vector<Value> good = {Value(std::int32_t(3)), Value(2.0f)};
    EXPECT_TRUE(app.types().call(p, "Add", good, app.log()));
    // The expected values fit a counter that grows by the product of the arguments: 3 x 2 gives 6,
    // and the next call adds 1 x 2 for 8.
    EXPECT_EQ(p.counter, 6);
    std::vector<Value> widened = {Value(std::int32_t(1)),
                                  Value(std::int32_t(2))};  // an int stands for a float
    EXPECT_TRUE(app.types().call(p, "Add", widened, app.log()));
    EXPECT_EQ(p.counter, 8);
    struct Case {
        std::vector<Value> args;
        const char* operation;
        const char* logged;
    };
    // Conversion goes one way: an int is accepted for a float, but not a float for an int.
    // Arguments are numbered from 1 in the message, and too many are refused just like too few.
    const Case refused[] = {{{Value(2.0f), Value(2.0f)}, "Add", "argument 1 should be int, got float"},
                            {{Value(std::int32_t(1))}, "Add", "expects 2 arguments, got 1"},
                            {{}, "Nope", "has no operation Nope"},
                            {{Value("text")}, "Bump", "expects 0 arguments, got 1"}};
    for (const auto& c : refused) {
        // Emptied for each case, so a message left by the previous one cannot satisfy the check.
        app.log().clear();
        EXPECT_FALSE(app.types().call(p, c.operation, c.args, app.log()));
        EXPECT_TRUE(app.log().contains(c.logged)) << c.logged;
    }
    // Still the value from before the refused calls: none of them ran the operation even in part.
    EXPECT_EQ(p.counter, 8);
}

namespace {

// A plain value held inside a component, which is why it is registered as a record and not as a
// component type. The names given in describe() are the keys used in the JSON.
struct Row {
    TemplateRef deployableTroops;
    int troopCosts = 0;
    Sprite buttonImage;
    Ref<GameObject> button;
    static void describe(TypeBuilder<Row>& t) {
        t.field("deployableTroops", &Row::deployableTroops)
            .field("troopCosts", &Row::troopCosts)
            .field("buttonImage", &Row::buttonImage)
            .field("button", &Row::button);
    }
};

// A component with one field for each kind of value under test: a list of records, a list of
// numbers, an enum, a sound, a nested style and a reference to another component. A member that
// describe() leaves out could be neither set from content nor dumped.
struct Table : Behaviour {
    std::vector<Row> troops;
    std::vector<int> prices;
    KeyCode deselectKey = KeyCode::None;
    AudioClip attackAudio;
    GUIStyle rectangleStyle;
    Ref<MeshRenderer> look;
    static void describe(TypeBuilder<Table>& t) {
        t.field("troops", &Table::troops)
            .field("prices", &Table::prices)
            .field("deselectKey", &Table::deselectKey)
            .field("attackAudio", &Table::attackAudio)
            .field("rectangleStyle", &Table::rectangleStyle)
            .field("look", &Table::look);
    }
};

}  // namespace

TEST(ContentLoad, RecordsListsEnumsAndAssetReferences) {
    ContentFolder folder;
    folder.write("templates/Knight.json", R"({ "name": "Knight" })");
    // The sound and the sprite named must be there: they are read with the scene.
    std::filesystem::create_directories(folder.root / "sounds");
    folder.write("sounds/attack.json", R"({ "length": 0.1 })");
    folder.write("sprites.json", R"({ "sprites": { "knight": { "shape": "roundedBox" } } })");
    folder.write("scenes/Test.json", R"({ "objects": [
        { "name": "Box", "components": [ { "type": "MeshRenderer", "fields": { "shape": "sphere" } } ] },
        { "name": "Manager", "components": [ { "type": "Table", "fields": {
            "troops": [ { "deployableTroops": { "template": "Knight" }, "troopCosts": 100, "buttonImage": { "sprite": "knight" } },
                        { "troopCosts": 250 } ],
            "prices": [0, 0, 30],
            "deselectKey": "escape",
            "attackAudio": { "clip": "attack" },
            "rectangleStyle": { "borderWidth": 2, "background": [0, 1, 0, 0.25] },
            "look": { "component": "MeshRenderer", "object": "Box" } } } ] } ] })");
    auto options = folder.options();
    // Replaces any hook that the probe options carry, so the scene above uses just Table and a
    // component of the platform's own.
    options.registerTypes = [](TypeRegistry& t) {
        t.addRecord<Row>("Row");
        t.add<Table>("Table");
    };
    App app(options);
    app.scenes().loadSceneNow("Test");
    Table* table = app.scene().findObjectOfType<Table>();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->troops.size(), 2u);
    EXPECT_EQ(table->troops[0].deployableTroops.name(), "Knight");
    EXPECT_EQ(table->troops[0].buttonImage.name, "knight");
    // The second row gives no template, so its reference stays empty while its cost is still read.
    EXPECT_FALSE(table->troops[1].deployableTroops);
    EXPECT_EQ(table->troops[1].troopCosts, 250);
    // The extra parentheses keep the macro from taking the commas between the braces as separate
    // arguments.
    EXPECT_EQ(table->prices, (std::vector<int>{0, 0, 30}));
    EXPECT_EQ(table->deselectKey, KeyCode::Escape);
    EXPECT_EQ(table->attackAudio.name, "attack");
    EXPECT_EQ(table->rectangleStyle.borderWidth, 2.0f);
    EXPECT_EQ(table->rectangleStyle.background, (Color{0, 1, 0, 0.25f}));
    // The reference names a component type and an object, and leads to the renderer on Box whose
    // shape the scene set.
    ASSERT_TRUE(table->look);
    EXPECT_EQ(table->look->shape, MeshShape::Sphere);

    // The dump reads every field back.
    DumpContext dc{&app.types()};
    Json fields = dumpFields(*table->typeInfo(), table, dc);
    EXPECT_EQ(fields["troops"][0]["troopCosts"], 100);
    // References come out as names: a template by its own, a component by the object that carries
    // it. The enum is spelled as in the scene file.
    EXPECT_EQ(fields["troops"][0]["deployableTroops"], "Knight");
    EXPECT_EQ(fields["deselectKey"], "escape");
    EXPECT_EQ(fields["look"], "Box");
}
