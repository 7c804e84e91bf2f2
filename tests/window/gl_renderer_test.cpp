/*
 * Draws real frames of a small test scene and checks the counts and settings the renderer reports
 * for each. A test changes the app's quality settings, ticks the app once through frame(), and
 * reads the statistics of that tick. The tests need a display and are skipped without one.
 */
#include "platform/render/window/gl_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/app/app.h"
#include "platform/app/window/sdl_window.h"
#include "platform/render/quality_settings.h"
#include "platform/scene/scene_manager.h"
#include "test_paths.h"

namespace platform {
namespace {

// A window and renderer over the test content's interface scene.
class GlRendering : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        App::Options o;
        o.contentDir = RAMPARTS_TEST_DATA_DIR "/window/content";
        o.screenWidth = 320;
        o.screenHeight = 200;
        app.emplace(o);
        window.emplace("test", 320, 200);
        renderer.emplace(*app);
        app->setRenderer(&*renderer);
        app->scenes().loadSceneNow("Interface");
    }
    // This runs after a skipped SetUp too, when app is still empty. Otherwise the app lets go of
    // the renderer here, since the members are destroyed in reverse order: renderer, window, then
    // app.
    void TearDown() override {
        if (app) app->setRenderer(nullptr);
    }
    // Each call draws another frame, so a changed setting shows in the next call's result.
    const GlRenderer::Stats& frame() {
        app->tick(1.0 / 60);
        return renderer->lastFrame();
    }

    std::optional<App> app;
    std::optional<SdlWindow> window;
    std::optional<GlRenderer> renderer;
};

TEST_F(GlRendering, DrawsTheScenesMeshesAndWorldCanvas) {
    const auto& s = frame();
    EXPECT_EQ(s.meshes, 2u);
    EXPECT_EQ(s.quads, 2u);  // the health bar's background and fill
}

TEST_F(GlRendering, QualityDetailsTakeEffectInTheNextFrame) {
    QualitySettings& q = app->quality();
    q.setQualityLevel(0);
    EXPECT_EQ(frame().samples, 0);
    EXPECT_EQ(frame().cascades, 0);  // the lowest level draws no shadows

    // Three cascades is not a supported count and falls back to one map; a distance of 0 gives
    // none, whatever the count.
    struct Case {
        int cascadesAsked;
        float distance;
        int maps;
    } cases[] = {{0, 40, 1}, {2, 40, 2}, {4, 40, 4}, {3, 40, 1}, {4, 0, 0}};
    for (const Case& c : cases) {
        q.shadowCascades = c.cascadesAsked;
        q.shadowDistance = c.distance;
        EXPECT_EQ(frame().cascades, c.maps) << c.cascadesAsked << " cascades at " << c.distance;
    }

    // The driver may grant fewer samples than asked, so just the bounds are checked: at most the
    // request, and at least 2 when any were asked for.
    for (int asked : {0, 2, 4, 8}) {
        q.antiAliasing = asked;
        int got = frame().samples;
        EXPECT_LE(got, asked);
        if (asked > 0) {
            EXPECT_GE(got, 2) << "asked " << asked;
        }
    }
}

TEST_F(GlRendering, TheTextureLimitAndAnisotropicFilteringReachTheSurfacePatterns) {
    QualitySettings& q = app->quality();
    // The limit becomes the first texture level used, held to the levels that exist: -2 gives 0
    // and 40 gives 9.
    struct Limit {
        int asked, base;
    } limits[] = {{0, 0}, {1, 1}, {3, 3}, {-2, 0}, {40, 9}};  // 512 texels: levels 0 to 9
    for (const Limit& l : limits) {
        q.masterTextureLimit = l.asked;
        EXPECT_EQ(frame().textureBaseLevel, l.base) << "texture limit " << l.asked;
    }
    q.anisotropicFiltering = AnisotropicFiltering::Disable;
    EXPECT_EQ(frame().anisotropy, 1.0f);
    q.anisotropicFiltering = AnisotropicFiltering::Enable;
    float enabled = frame().anisotropy;
    q.anisotropicFiltering = AnisotropicFiltering::ForceEnable;
    float forced = frame().anisotropy;
    EXPECT_GE(enabled, 1.0f);
    EXPECT_GE(forced, enabled);
}

}  // namespace
}  // namespace platform
