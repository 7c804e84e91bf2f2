/*
 * Checks that findTemplate() follows the names in a template to other content and reports a fault
 * in the right place. Each attempt writes its files first and then builds a fresh App on the
 * folder, so an earlier result cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "../anim/scratch_content.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"

namespace {

using platform::App;
using platform::ContentError;

// A controller, a sound or a sprite named in a template is read with the template, so a missing or
// bad one stops the load at the field that names it, or at the fault in the file it names.
TEST(ContentReferences, NamedFilesAreReadWithTheTemplateThatNamesThem) {
    struct Case {
        const char* component;  // one component of the template, as JSON
        const char* file;
        const char* pointer;
        const char* message;
    };
    // The file column separates two kinds of fault. A name that is malformed or unknown is blamed
    // on the field in the template, while Broken exists but has no states, so the error points
    // into the controller's own file.
    const Case cases[] = {
        {R"({ "type": "Animator", "fields": { "controller": "Missing" } })", "templates/Thing.json",
         "/components/0/fields/controller", "no animator controller \"Missing\""},
        {R"({ "type": "Animator", "fields": { "controller": "../sounds/good" } })", "templates/Thing.json",
         "/components/0/fields/controller", "not a controller name"},
        {R"({ "type": "Animator", "fields": { "controller": "Broken" } })", "animators/Broken.json", "/states",
         "at least one state"},
        {R"({ "type": "AudioSource", "fields": { "clip": { "clip": "missing" } } })", "templates/Thing.json",
         "/components/0/fields/clip/clip", "no sound \"missing\""},
        {R"({ "type": "Image", "fields": { "sprite": { "sprite": "square" } } })", "templates/Thing.json",
         "/components/0/fields/sprite/sprite", "no sprite \"square\""},
    };
    for (const Case& c : cases) {
        test::ScratchContent folder;
        // This file makes "../sounds/good" lead to something that exists, so that case is refused
        // for the form of the name and not because nothing is there.
        folder.write("sounds/good.json", R"({ "length": 0.1 })");
        folder.write("animators/Broken.json", R"({ "states": {} })");
        folder.write("sprites.json", R"({ "sprites": { "dot": { "shape": "circle" } } })");
        // The case's component is the only one in the list, so pointers into the template begin
        // with /components/0.
        folder.write("templates/Thing.json",
                     std::string(R"({ "name": "Thing", "components": [ )") + c.component + " ] }");
        App app(folder.options());
        try {
            app.content().findTemplate("Thing");
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find(c.file), std::string::npos) << e.what();
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ContentReferences, ASpriteNeedsTheSpriteLibrary) {
    test::ScratchContent folder;
    folder.write("templates/Thing.json",
                 R"({ "name": "Thing", "components": [ { "type": "Image", "fields": { "sprite": { "sprite": "dot" } } } ] })");
    {
        // The block ends this App before sprites.json appears; the next one starts with nothing
        // read.
        App app(folder.options());
        EXPECT_THROW(app.content().findTemplate("Thing"), ContentError) << "no sprites.json";
    }
    folder.write("sprites.json", R"({ "sprites": { "dot": { "shape": "star" } } })");
    {
        App app(folder.options());
        try {
            app.content().findTemplate("Thing");
            ADD_FAILURE() << "accepted a bad sprite library";
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find("sprites.json"), std::string::npos) << e.what();
            // The template is the same as before, but the fault now lies in the library, so the
            // pointer is one within sprites.json.
            EXPECT_EQ(e.pointer(), "/sprites/dot/shape") << e.what();
        }
    }
    folder.write("sprites.json", R"({ "sprites": { "dot": { "shape": "circle" } } })");
    App app(folder.options());
    EXPECT_NO_THROW(app.content().findTemplate("Thing"));
}

}  // namespace
