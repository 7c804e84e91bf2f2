#include "platform/app/app.h"

#include "platform/ads/simulated_ad_network.h"
#include "platform/anim/animation_system.h"
#include "platform/app/main_thread_queue.h"
#include "platform/app/platform_types.h"
#include "platform/app/run_record.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/fx/particle_world.h"
#include "platform/input/input.h"
#include "platform/nav/navigation_system.h"
#include "platform/net/service.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/user_interface.h"

namespace platform {

std::filesystem::path defaultContentDir() { return RAMPARTS_CONTENT_DIR; }

App::App() : App(Options{}) {}

App::App(Options options) : settings(options), rng(options.seed) {
    logLines.echoToStderr = options.logToStderr;
    registry = std::make_unique<TypeRegistry>();
    registerPlatformTypes(*registry);
    if (options.registerTypes) options.registerTypes(*registry);
    preferences = options.dataDir.empty()
                      ? std::make_unique<PreferenceStore>(PreferenceStore::inMemory(logLines))
                      : std::make_unique<PreferenceStore>(preferenceFile(options.dataDir), logLines);
    inputState = std::make_unique<Input>();
    mainQueue = std::make_unique<MainThreadQueue>();
    screenState = std::make_unique<Screen>(options.screenWidth, options.screenHeight);
    qualitySettings = std::make_unique<QualitySettings>(options.contentDir, logLines);
    renderState = std::make_unique<RenderSettings>();
    scheduler = std::make_unique<RoutineScheduler>(clock, logLines, *registry);
    activeScene = std::make_unique<Scene>(*this, *this, table, *registry, *scheduler);
    contentFiles = std::make_unique<Content>(*activeScene, *registry, logLines, options.contentDir);
    sceneManager =
        std::make_unique<SceneManager>(*activeScene, *contentFiles, logLines, [this] { sceneLoaded(); });
    audioSystem = std::make_unique<AudioSystem>(*activeScene, clock, *contentFiles, logLines);
    physicsWorld = std::make_unique<PhysicsWorld>(clock);
    navigationSystem = std::make_unique<NavigationSystem>(clock, logLines);
    animationSystem = std::make_unique<AnimationSystem>(*activeScene, clock, *contentFiles, logLines);
    particleWorld = std::make_unique<ParticleWorld>(*activeScene, clock);
    userInterface = std::make_unique<UserInterface>(*activeScene, *inputState, *contentFiles, logLines);
    networkService = std::make_unique<net::Service>(*activeScene, *sceneManager, *contentFiles, *registry,
                                                    clock, logLines, options.serverAddress);
    houseAds = std::make_unique<ads::SimulatedAdNetwork>(ads::SimulatedAdNetwork::Params{
        .post = [queue = mainQueue.get()](std::function<void()> work) { queue->post(std::move(work)); },
        .input = inputState.get(),
        .seed = options.seed,
        .settings = ads::HouseAdSettings::load(options.contentDir / "ads.json", logLines)});
    onForegroundChanged([this](bool foreground) {
        houseAds->reportAppState(foreground ? ads::AppState::Foreground : ads::AppState::Background);
    });
    provideServices();
}

// What components and helpers look up by type; the ones asked most often come first.
void App::provideServices() {
    provide(*screenState);
    provide(*userInterface);
    provide(*networkService);
    provide(*navigationSystem);
    provide(*physicsWorld);
    provide(*audioSystem);
    provide(*animationSystem);
    provide(logLines);
    provide(*registry);
    provide(*contentFiles);
    provide<SceneSource>(*contentFiles);
    provide(*activeScene);
    provide(*sceneManager);
    provide(clock);
    provide(*inputState);
    provide(*particleWorld);
    provide(*qualitySettings);
    provide(*renderState);
    provide(*houseAds);
}

App::~App() {
    // Components unregister from the services as they go, so the scene goes first.
    sceneManager.reset();
    activeScene.reset();
}

ads::Service& App::ads() { return *houseAds; }

void App::setRecord(std::unique_ptr<RunRecord> record) { runRecord = std::move(record); }

void App::stepAdNetwork() {
    houseAds->frame(clock.realtimeSinceStartup(), screenState->width(), screenState->height());
}

void App::widgetEventsUnlessAnAdCovers() {
    // A full-screen ad lies over the widgets: they take no pointer input meanwhile.
    if (!houseAds->coversScreen()) userInterface->processEvents();
}

void App::setMinimized(bool minimized) {
    if (minimized == minimizedNow) return;
    minimizedNow = minimized;
    logLines.write(minimized ? "App minimised" : "App restored");
    setForeground(!minimized);
}

void App::setForeground(bool foreground) {
    if (foreground && minimizedNow) return;
    if (foreground == foregrounded) return;
    foregrounded = foreground;
    logLines.write(foreground ? "App moved to the foreground" : "App moved to the background");
    for (auto& listener : foregroundListeners) listener(foreground);
}

void App::sceneLoaded() {
    navigationSystem->build();  // the new scene's surfaces, before its first frame moves an agent
}

void App::tick(double realSeconds) {
    clock.beginFrame(realSeconds);
    inputState->beginFrame();        // 1. input edges, touches, axes
    networkService->receive();       // 2. calls, instantiations, streams, room callbacks
    stepAdNetwork();                 // 3. the ad network raises what is due on its thread, then
    mainQueue->drain();              //    work handed over by other threads
    widgetEventsUnlessAnAdCovers();  // 4. pointer events on widgets
    activeScene->startPending();     // 5. start() before the first update
    physicsWorld->step();            // 6. fixed steps on the scaled clock, trigger contacts
    activeScene->update();           // 7. update()
    scheduler->resumeTimed();        // 8. routines, invocations, delayed destruction
    navigationSystem->update();      // 9. agents move, animators and effects advance
    animationSystem->update();
    particleWorld->update();
    audioSystem->update();
    activeScene->lateUpdate();  // 10. lateUpdate()
    networkService->send();     // 11. state streams, sends flushed
    userInterface->beginGUI();  // 12. GUI pass
    activeScene->onGUI();
    userInterface->endGUI();
    if (renderer) renderer->render();  // 13. render
    // 14. end of frame: routines waiting for it, then destruction (which may cascade), then a
    // requested scene load, so that the load sees the frame's destruction finished.
    scheduler->resumeEndOfFrame();
    activeScene->flushDestroyed();
    sceneManager->performPendingLoad();
}

}  // namespace platform
