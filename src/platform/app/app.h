#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/service_directory.h"
#include "platform/core/shared_values.h"
#include "platform/render/frame_renderer.h"
#include "platform/scene/object_table.h"
#include "platform/time/time.h"

namespace platform {

class AnimationSystem;
class AudioSystem;
class Content;
class Input;
class MainThreadQueue;
class NavigationSystem;
class ParticleWorld;
class PhysicsWorld;
class PreferenceStore;
class QualitySettings;
class RenderSettings;
class RoutineScheduler;
class RunRecord;
class Scene;
class SceneManager;
class Screen;
class TypeRegistry;
class UserInterface;
namespace net {
class Service;
}
namespace ads {
class Service;
class SimulatedAdNetwork;
}  // namespace ads

// The content folder of the checkout the game was built from.
std::filesystem::path defaultContentDir();

// One running copy of the game on one device. Everything the engine and the game keep lives here,
// so two Apps in one process are two independent devices. It sits on top of the services it
// builds: each gets only what it uses, and components find their service in the directory.
// Program-wide values are `shared<T>()`.
class App : public ServiceDirectory, public SharedValues {
public:
    struct Options {
        std::filesystem::path contentDir = defaultContentDir();
        // Folder of the preference file; empty keeps preferences in memory only.
        std::filesystem::path dataDir;
        std::uint64_t seed = 0;
        bool logToStderr = false;
        // Room server "host:port"; empty: an embedded server on 127.0.0.1 (or one already there).
        std::string serverAddress;
        int screenWidth = 1920;
        int screenHeight = 1080;
        // Registers the game's classes with the type registry before anything is loaded.
        std::function<void(TypeRegistry&)> registerTypes;
    };

    App();
    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs one frame of `realSeconds`, in the fixed order of the engine's frame.
    void tick(double realSeconds);
    // The scene-load sequence, run by the scene manager once a new scene's objects are built and
    // awoken: each service that prepares per scene, in order, before the scene's own listeners.
    void sceneLoaded();

    // The device went to the background (false) or came back to the foreground (true): window
    // focus on a desktop. Listeners hear every change, once.
    void setForeground(bool foreground);
    bool inForeground() const { return foregrounded; }
    // The window was minimised (true) or restored (false): a minimised App is in the background, and
    // window focus alone does not bring it back.
    void setMinimized(bool minimized);
    bool isMinimized() const { return minimizedNow; }
    void onForegroundChanged(std::function<void(bool)> listener) {
        foregroundListeners.push_back(std::move(listener));
    }

    void quit() { quitRequested = true; }
    bool quitting() const { return quitRequested; }

    Time& time() { return clock; }
    Log& log() { return logLines; }
    Random& random() { return rng; }
    ObjectTable& objects() { return table; }
    TypeRegistry& types() { return *registry; }
    Content& content() { return *contentFiles; }
    Scene& scene() { return *activeScene; }
    SceneManager& scenes() { return *sceneManager; }
    RoutineScheduler& routines() { return *scheduler; }
    Input& input() { return *inputState; }
    PreferenceStore& prefs() { return *preferences; }
    MainThreadQueue& mainThread() { return *mainQueue; }
    PhysicsWorld& physics() { return *physicsWorld; }
    NavigationSystem& navigation() { return *navigationSystem; }
    AnimationSystem& animation() { return *animationSystem; }
    AudioSystem& audio() { return *audioSystem; }
    ParticleWorld& particles() { return *particleWorld; }
    UserInterface& ui() { return *userInterface; }
    Screen& screen() { return *screenState; }
    QualitySettings& quality() { return *qualitySettings; }
    RenderSettings& renderSettings() { return *renderState; }
    net::Service& network() { return *networkService; }
    ads::Service& ads();
    // The ad service as it is built here: the simulated network of the game's own house ads.
    ads::SimulatedAdNetwork& adNetwork() { return *houseAds; }

    void setRenderer(FrameRenderer* r) { renderer = r; }
    // The record of this run that the runner keeps; null where nobody records (an App ticked by hand).
    RunRecord* record() { return runRecord.get(); }
    void setRecord(std::unique_ptr<RunRecord> record);
    const Options& options() const { return settings; }

private:
    void provideServices();
    void stepAdNetwork();
    void widgetEventsUnlessAnAdCovers();

    // Declared first so that it outlives every object it indexes.
    ObjectTable table;
    Options settings;
    Time clock;
    Log logLines;
    Random rng;
    std::unique_ptr<TypeRegistry> registry;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<Input> inputState;
    std::unique_ptr<MainThreadQueue> mainQueue;
    std::unique_ptr<Screen> screenState;
    std::unique_ptr<QualitySettings> qualitySettings;
    std::unique_ptr<RenderSettings> renderState;
    std::unique_ptr<RoutineScheduler> scheduler;
    std::unique_ptr<Content> contentFiles;
    std::unique_ptr<AudioSystem> audioSystem;
    std::unique_ptr<PhysicsWorld> physicsWorld;
    std::unique_ptr<NavigationSystem> navigationSystem;
    std::unique_ptr<AnimationSystem> animationSystem;
    std::unique_ptr<ParticleWorld> particleWorld;
    std::unique_ptr<UserInterface> userInterface;
    std::unique_ptr<net::Service> networkService;
    std::unique_ptr<ads::SimulatedAdNetwork> houseAds;
    // The scene goes before the services its components unregister from.
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<SceneManager> sceneManager;
    FrameRenderer* renderer = nullptr;
    std::unique_ptr<RunRecord> runRecord;
    bool quitRequested = false;
    bool foregrounded = true;
    bool minimizedNow = false;
    std::vector<std::function<void(bool)>> foregroundListeners;
};

}  // namespace platform
