#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Log;
class Scene;
class SceneSource;

// Scene loading by name. A load asked for during a frame happens at the very end of that frame,
// after deferred destruction; persistent objects and the App's shared values stay.
class SceneManager {
public:
    // `sceneLoaded` is the App's scene-load sequence, run once a new scene's objects are awoken and
    // before the listeners here.
    SceneManager(Scene& scene, SceneSource& content, Log& log, std::function<void()> sceneLoaded)
        : scene(scene), content(content), log(log), sceneLoaded(std::move(sceneLoaded)) {}

    void loadScene(std::string_view name);
    // At once, outside the frame (start-up, tests). Throws ContentError for bad content; the
    // previous scene then runs on untouched and nothing of the new one is left.
    void loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const;
    bool loadPending() const { return requested.has_value(); }

    // Frame step 14, last: performs a requested load. Bad content is logged and the load dropped.
    void performPendingLoad();

    // Called after every load with the scene's name, for services that prepare per scene.
    void onSceneLoaded(std::function<void(const std::string&)> listener) {
        listeners.push_back(std::move(listener));
    }

private:
    Scene& scene;
    SceneSource& content;
    Log& log;
    std::function<void()> sceneLoaded;
    std::optional<std::string> requested;
    std::vector<std::function<void(const std::string&)>> listeners;
};

}  // namespace platform
