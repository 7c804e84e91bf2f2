/*
 * Checks how quality levels are read from JSON and how the chosen level's details reach the live
 * settings. Some tests go through an App, which loads its content folder's levels; others call
 * QualitySettings::parse directly, which returns the levels with the index of the default one, or
 * throws a ContentError.
 */
#include "platform/render/quality_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/app.h"
#include "platform/content/content_error.h"
#include "platform/content/json_cursor.h"
#include "test_paths.h"

namespace platform {
namespace {

TEST(QualitySettings, StartsAtTheContentsDefaultLevelWithItsDetails) {
    App app;
    std::ifstream in(app.options().contentDir / "quality.json");
    // Parsed a second time here, apart from the app's own loading, so the expected values follow
    // the content when it is edited.
    auto [levels, def] = QualitySettings::parse(Json::parse(in), "content/quality.json");
    QualitySettings& q = app.quality();
    // The sizes must agree before the default index is used on both lists.
    ASSERT_EQ(q.names().size(), levels.size());
    EXPECT_EQ(q.qualityLevel(), def);
    const QualityPreset& p = levels[std::size_t(def)];
    EXPECT_EQ(q.names()[std::size_t(def)], p.name);
    EXPECT_EQ(q.antiAliasing, p.antiAliasing);
    EXPECT_EQ(q.vSyncCount, p.vSyncCount);
    EXPECT_EQ(q.shadowDistance, p.shadowDistance);
    EXPECT_EQ(q.shadowCascades, p.shadowCascades);
    EXPECT_EQ(q.shadowProjection, p.shadowProjection);
}

TEST(QualitySettings, WithoutAFileTheBuiltInLevelsServe) {
    App::Options o;
    o.contentDir = RAMPARTS_TEST_DATA_DIR "/window/no-such-content";
    App app(o);
    EXPECT_EQ(app.quality().names().size(), QualitySettings::builtInLevels().size());
}

TEST(QualitySettings, SwitchingLevelTakesOverEveryDetailAndClampsTheIndex) {
    App app;
    QualitySettings& q = app.quality();
    // Details can be set one by one; these values are put in first so that the checks below show
    // the level change overwriting them.
    q.antiAliasing = 8;
    q.shadowDistance = 3;
    q.setQualityLevel(0);
    EXPECT_EQ(q.qualityLevel(), 0);
    EXPECT_EQ(q.antiAliasing, q.levels()[0].antiAliasing);
    EXPECT_EQ(q.shadowDistance, q.levels()[0].shadowDistance);
    EXPECT_EQ(q.blendWeights, q.levels()[0].blendWeights);
    // An index past the end selects the last level and a negative one the first.
    q.setQualityLevel(99);
    EXPECT_EQ(q.qualityLevel(), int(q.levels().size()) - 1);
    EXPECT_EQ(q.shadowCascades, q.levels().back().shadowCascades);
    q.setQualityLevel(-4);
    EXPECT_EQ(q.qualityLevel(), 0);
}

// With no defaultLevel in the document, the default index is 0.
TEST(QualitySettings, DetailsMissingFromALevelKeepTheirDefaults) {
    auto [levels, def] =
        QualitySettings::parse(Json::parse(R"({ "levels": [ { "name": "Only" } ] })"), "q.json");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(def, 0);
    EXPECT_EQ(levels[0].name, "Only");
    EXPECT_EQ(levels[0].antiAliasing, QualityPreset{}.antiAliasing);
    EXPECT_EQ(levels[0].shadowCascades, QualityPreset{}.shadowCascades);
}

TEST(QualitySettings, BadDocumentsNameTheFaultyValue) {
    // Each document is paired with the JSON pointer the error must carry. Array positions count
    // from zero, so a fault in the second level is under /levels/1, and a defaultLevel of 1 is out
    // of range when there is one level.
    struct Case {
        const char* doc;
        const char* pointer;
    } cases[] = {
        {R"({ "levels": [] })", "/levels"},
        {R"({ "levels": [ { "name": "A", "antiAliasing": 3 } ] })", "/levels/0/antiAliasing"},
        {R"({ "levels": [ { "name": "A" }, { "name": "B", "shadowCascades": 3 } ] })",
         "/levels/1/shadowCascades"},
        {R"({ "levels": [ { "name": "A", "shadowProjection": "tight" } ] })", "/levels/0/shadowProjection"},
        {R"({ "levels": [ { "name": "A", "vSync": 1 } ] })", "/levels/0/vSync"},
        {R"({ "levels": [ { "name": "A" } ], "defaultLevel": 1 })", "/defaultLevel"},
        {R"({ "levels": [ { "name": "A", "shadowDistance": -1 } ] })", "/levels/0/shadowDistance"},
    };
    for (const Case& c : cases) {
        // A document that is accepted is recorded as a failure without ending the loop, so the
        // remaining cases still run.
        try {
            QualitySettings::parse(Json::parse(c.doc), "content/quality.json");
            ADD_FAILURE() << "accepted " << c.doc;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.pointer(), c.pointer) << c.doc << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("content/quality.json"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace platform
