/*
 * Draws one complete frame: shadow maps, then the lit meshes and world quads into an offscreen
 * target, then the interface and ads straight onto the window. The constructor fetches the
 * services and creates the passes; render takes camera, quality and lighting values from them
 * afresh each frame. Quality values are limited here to what can be drawn, without writing back to
 * the settings. The stats are rebuilt along the way.
 */
#include "platform/render/window/gl_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ads/simulated_ad_network.h"
#include "platform/ads/window/house_ad_painter.h"
#include "platform/core/log.h"
#include "platform/core/service_directory.h"
#include "platform/fx/particle_world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/render/window/imgui_gl_backend.h"
#include "platform/render/window/mesh_pass.h"
#include "platform/render/window/procedural_textures.h"
#include "platform/render/window/scene_target.h"
#include "platform/render/window/shadow_map.h"
#include "platform/render/window/ui_painter.h"
#include "platform/render/window/view_frustum.h"
#include "platform/render/window/world_quad_pass.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/user_interface.h"

namespace platform {

namespace {
constexpr Color sky{0.55f, 0.72f, 0.9f, 1};
constexpr Color sunlight{1.0f, 0.95f, 0.85f, 1};
const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A scene without a main camera is seen from above its south side.
ViewFrustum defaultView(float aspect) {
    // Looking at the origin from 14 up and 18 back tilts the view about 38 degrees down.
    ViewFrustum v;
    v.position = {0, 14, -18};
    v.rotation = Quaternion::lookRotation(Vector3{0, 0, 0} - v.position);
    v.aspect = aspect;
    return v;
}

int supportedSamples(int asked, int max) {
    // Picks the largest count within both limits: 8 asked with a maximum of 4 gives 4, 3 asked
    // gives 2, and 1 gives 0, which is off.
    int s = 0;
    for (int c : {2, 4, 8})
        if (c <= asked && c <= max) s = c;
    return s;
}
}  // namespace

// Both painters are built from *imgui, and members are initialized in declaration order, so imgui
// must be declared before them.
GlRenderer::GlRenderer(ServiceDirectory& services)
    : screen(services.service<Screen>()),
      quality(services.service<QualitySettings>()),
      renderSettings(services.service<RenderSettings>()),
      scene(services.service<Scene>()),
      particles(services.service<ParticleWorld>()),
      ui(services.service<UserInterface>()),
      input(services.service<Input>()),
      adNetwork(services.service<ads::SimulatedAdNetwork>()),
      target(std::make_unique<SceneTarget>()),
      meshes(std::make_unique<MeshPass>()),
      surfaces(std::make_unique<ProceduralTextures>()),
      shadows(std::make_unique<ShadowMap>()),
      quads(std::make_unique<WorldQuadPass>()),
      imgui(std::make_unique<ImGuiGlBackend>(fontFile, services.service<Log>())),
      painter(std::make_unique<UiPainter>(*imgui)),
      adPainter(std::make_unique<ads::HouseAdPainter>(*imgui)) {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::render() {
    int w = screen.width(), h = screen.height();
    const QualitySettings& q = quality;
    float aspect = float(w) / float(h);

    ViewFrustum view = defaultView(aspect);
    if (const Camera* cam = Camera::main(scene)) {
        view.position = cam->transform().position();
        view.rotation = cam->transform().rotation();
        // The same clamp as in Camera::tanHalfFov, so picking rays and projected points match the
        // picture.
        view.fieldOfView = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        // Near stays above zero and far at least 0.1 beyond it, which keeps the depth range from
        // collapsing: 0 and 0 become 0.01 and 0.11.
        view.nearPlane = std::max(cam->nearClipPlane, 0.01f);
        view.farPlane = std::max(cam->farClipPlane, view.nearPlane + 0.1f);
    }
    Vector3 sunDirection = Quaternion::euler(sunEuler) * Vector3::forward();

    // Cleared first, since the steps below fill it in one by one.
    stats = {};
    // Height in pixels of one unit seen from one unit away; divide by distance for others. At 1080
    // pixels and 60 degrees it is about 935, so about 94 at distance 10.
    float pixelsPerUnit =
        float(h) / (2 * std::tan(view.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f));
    // Has to precede the shadow and lit passes, which both work from this MeshPass.
    stats.meshes = meshes->collect(scene, view.position, pixelsPerUnit);

    // An unsupported count such as 3 falls back to 0, a single map.
    int cascades = q.shadowCascades == 2 || q.shadowCascades == 4 ? q.shadowCascades : 0;
    float distance = std::min(q.shadowDistance, view.farPlane);
    // A single map gets the full size; cascades get tiles of half the edge, so up to four fit in a
    // 2 by 2 grid.
    int tileTexels = cascades == 0 ? ShadowMap::size : ShadowMap::size / 2;
    auto fitted = ShadowCascades::fit(view, sunDirection, distance, cascades, q.shadowProjection, tileTexels);
    // Done before target->bind, so that the scene target is the one bound when the lit drawing
    // begins.
    ShadowInputs shadowInputs = shadows->render(*meshes, fitted, distance);
    stats.cascades = int(fitted.size());

    int samples = supportedSamples(q.antiAliasing, maxSamples);
    stats.samples = samples;
    target->bind(w, h, samples);
    glClearColor(sky.r, sky.g, sky.b, 1);
    // glClear obeys the depth mask: with writes left off by an earlier pass, the old depth would
    // survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clip space keeps the world's left-handed axes, so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    Lighting lighting;
    // sunDirection is the way the light travels; lighting wants the way back to the sun.
    lighting.toLight = -sunDirection;
    lighting.lightColor = sunlight;
    lighting.ambient = renderSettings.ambientLight;
    lighting.eye = view.position;
    lighting.eyeForward = view.rotation * Vector3::forward();
    Matrix4 viewProjection = view.viewProjection();
    // Must come before the two stats below are read and before drawLit samples the textures.
    surfaces->apply(q.masterTextureLimit, q.anisotropicFiltering);
    stats.textureBaseLevel = surfaces->baseLevel();
    stats.anisotropy = surfaces->anisotropy();
    meshes->drawLit(viewProjection, lighting, shadowInputs, *surfaces);
    // The quads follow the meshes, whose depth is then already in the target. The view's right and
    // up axes let them face the camera.
    stats.quads = quads->draw(particles, ui, viewProjection, view.rotation * Vector3::right(),
                              view.rotation * Vector3::up());
    // The flat overlay needs neither culling nor depth.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // The scene goes to the window before the interface is drawn, or it would cover it.
    target->resolveToWindow();
    glViewport(0, 0, w, h);
    ImDrawList& list = imgui->beginFrame(w, h);
    painter->paint(ui, input, screen, list);
    // Painted into the same list after the interface, so an ad lies on top of it.
    adPainter->paint(adNetwork.screen(), w, h, list);
    imgui->endFrame();
}

}  // namespace platform
