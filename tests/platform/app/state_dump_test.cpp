/*
 * Checks that writeState(), which writes to a stream, gives the same document as dumpState() and
 * reports a stream that fails.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/app.h"
#include "platform/app/state_dump.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

TEST(StateDump, TheStreamedDocumentIsTheWholeOne) {
    // No walls, one and several cover a bare scene, a single wall and walls with children.
    for (int objects : {0, 1, 5}) {
        App app;
        for (int i = 0; i < objects; ++i) {
            // Quotes and a newline in the name make sure strings are escaped; left as they are,
            // they would break the parse.
            auto& go = app.scene().createObject("wall \"" + std::to_string(i) + "\"\n");
            go.transform().setPosition({float(i), 0.5f, -2});
            go.addComponent<BoxCollider>().size = {1, 2, 3};
            if (i > 0) app.scene().createObject("child", &go.transform());
        }
        app.log().write("a line");
        app.tick(1.0 / 60);
        std::stringstream out;
        ASSERT_TRUE(writeState(app, out));
        Json streamed = Json::parse(out.str());
        EXPECT_EQ(streamed, dumpState(app)) << objects << " objects";
        EXPECT_EQ(streamed["objects"].size(), app.scene().objects().size());
    }
}

TEST(StateDump, AFailedStreamIsReported) {
    App app;
    app.scene().createObject("one");
    std::stringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(writeState(app, out));
}
