/*
 * Checks how object names containing slashes travel through scene paths. ObjectNames is tested
 * alone first, splitting and escaping, then through a scene, where findByPath and GameObject::path
 * must agree.
 */
#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_names.h"
#include "platform/scene/scene.h"

using namespace platform;

TEST(ObjectNames, SplitsOnUnescapedSlashesOnly) {
    struct Case {
        const char* path;
        std::vector<std::string> names;
    } cases[] = {
        {"Manager", {"Manager"}},
        {"Canvas/Game panel", {"Canvas", "Game panel"}},
        {"Game panel/Show\\/hide minimap", {"Game panel", "Show/hide minimap"}},
        {"Show\\/hide minimap", {"Show/hide minimap"}},
        {"a\\\\/b", {"a\\", "b"}},
        {"trailing\\", {"trailing\\"}},
        {"a//b", {"a", "", "b"}},
    };
    // A doubled backslash gives one backslash and leaves the slash after it to split. A lone one
    // at the end is kept, and so is an empty name between two slashes.
    for (const Case& c : cases) EXPECT_EQ(ObjectNames::split(c.path), c.names) << c.path;
}

TEST(ObjectNames, AnEscapedNameSplitsBackToItself) {
    // The name made of a backslash and a slash needs both escaped: with only the slash escaped, it
    // would split into a backslash and an empty name.
    for (std::string name : {"Show/hide units", "back\\slash", "/", "\\/", "plain"})
        EXPECT_EQ(ObjectNames::split(ObjectNames::escape(name)), std::vector<std::string>{name}) << name;
}

TEST(ObjectNames, TheSceneFindsNamesWithSlashesAndThePathItReportsFindsTheSameObject) {
    App app(App::Options{});
    Scene& s = app.scene();
    GameObject& canvas = s.createObject("Canvas");
    GameObject& panel = s.createObject("Game panel", &canvas.transform());
    GameObject& toggle = s.createObject("Show/hide minimap", &panel.transform());
    GameObject& text = s.createObject("Text", &toggle.transform());
    // Decoys that the unescaped reading of the path would find.
    GameObject& show = s.createObject("Show", &panel.transform());
    s.createObject("hide minimap", &show.transform());

    EXPECT_EQ(s.findByPath("Canvas/Game panel/Show\\/hide minimap").get(), &toggle);
    EXPECT_EQ(s.findByPath("Show\\/hide minimap").get(), &toggle);
    EXPECT_EQ(s.findByPath("Canvas/Game panel/Show\\/hide minimap/Text").get(), &text);
    EXPECT_EQ(text.path(), "Canvas/Game panel/Show\\/hide minimap/Text");
    EXPECT_EQ(s.findByPath(text.path()).get(), &text);
    // Unescaped, this leads to the decoy, which has no Text child.
    EXPECT_FALSE(s.findByPath("Canvas/Game panel/Show/hide minimap/Text"));
}
