/*
 * Checks that faulty content files are refused before a run begins. A table of bad files is used
 * twice: once through the whole game process, for exit code and error text, and once by calling
 * checkRunContent() directly, for the exception. In both cases one file of a copied fixture is
 * replaced, so the fault can only come from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/app.h"
#include "platform/app/run_content_check.h"
#include "platform/content/content_error.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

namespace {

using test::GameRun;
using test::ScratchFolder;

constexpr int badContent = 4;

// A copy of the small fixture content in `folder`, named "content", with one file written over.
std::filesystem::path fixtureWith(const ScratchFolder& folder, const std::string& relative,
                                  const std::string& text) {
    // The folder must not hold a copy yet, as copying over existing files would throw; the loops
    // therefore make a new ScratchFolder in each round. The name "content" also begins the paths
    // in BadFile::shown.
    std::filesystem::path root = folder / "content";
    std::filesystem::copy(test::testDataFile("fixtures/small_content"), root,
                          std::filesystem::copy_options::recursive);
    if (!relative.empty()) std::ofstream(root / relative) << text;
    return root;
}

GameRun runPlain(const std::filesystem::path& content, const ScratchFolder& folder) {
    return test::runGame({"--headless", "--content", content.string(), "--scene", "Plain", "--frames", "2"},
                         folder);
}

// Where the text is broken JSON, as for Wave.json, there is no place inside it to name, so `shown`
// holds the file alone.
struct BadFile {
    const char* file;
    const char* text;
    const char* shown;  // file and place as the error names them
};

// Files the fixture scene never names are checked too: the chime sound, the sprite library.
const BadFile badFiles[] = {
    {"sounds/chime.json", R"({ "length": -1 })", "content/sounds/chime.json: /length"},
    {"sounds/beep.json", R"({ "length": 0.1, "wave": "hum" })", "content/sounds/beep.json: /wave"},
    {"animators/Idle.json", R"({ "states": {} })", "content/animators/Idle.json: /states"},
    {"animators/Wave.json", "{ \"states\": ", "content/animators/Wave.json"},
    {"sprites.json", R"({ "sprites": { "dot": { "shape": "star" } } })", "content/sprites.json: /sprites/dot/shape"},
};

// The counterpart to the tests below: the unchanged copy plays, so their refusals are due to the
// replaced file.
TEST(RunContentCheck, TheFixturePlays) {
    ScratchFolder folder;
    GameRun r = runPlain(fixtureWith(folder, "", ""), folder);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
}

TEST(RunContentCheck, ABadFileReadOnlyDuringARunIsRefusedBeforePlay) {
    for (const BadFile& c : badFiles) {
        ScratchFolder folder;
        GameRun r = runPlain(fixtureWith(folder, c.file, c.text), folder);
        EXPECT_EQ(r.exitCode, badContent) << c.file << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.shown), std::string::npos) << r.errors;
        EXPECT_TRUE(r.dump.is_null()) << c.file << ": nothing was played";
    }
}

TEST(RunContentCheck, TheCheckNamesFileAndPointer) {
    for (const BadFile& c : badFiles) {
        ScratchFolder folder;
        platform::App::Options options;
        options.contentDir = fixtureWith(folder, c.file, c.text);
        // Built outside the try block, so that only an error thrown by checkRunContent() can
        // satisfy the test.
        platform::App app(options);
        try {
            platform::checkRunContent(app);
            ADD_FAILURE() << "accepted " << c.file;
        } catch (const platform::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
        }
    }
}

}  // namespace
