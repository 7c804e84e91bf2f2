/*
 * Passes each frame's delta time to the scene's animators and hands out controllers from one
 * library. Unreadable controllers and unknown parameters are logged through one set of keys, so a
 * mistake met in every frame costs one log line.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/content/content_error.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace platform {

AnimationSystem::AnimationSystem(Scene& scene, Time& clock, Content& content, Log& log)
    : scene(scene), clock(clock), log(log), library(content) {}

void AnimationSystem::update() {
    float dt = clock.deltaTime();
    scene.forEachOfType<Animator>([dt](Animator& a) { a.advance(dt); });
}

std::shared_ptr<const AnimatorController> AnimationSystem::controllerFor(std::string_view name) {
    try {
        return library.load(name);
    } catch (const ContentError& e) {
        // The prefix keeps controller and parameter keys apart in the shared set; emplace reports
        // true only for a key not yet there.
        if (reported.emplace("controller:" + std::string(name)).second)
            log.write(std::string("Animator: ") + e.what());
        return nullptr;
    }
}

void AnimationSystem::unknownParameter(const AnimatorController& controller, std::string_view parameter) {
    std::string key = "parameter:" + controller.name() + "/" + std::string(parameter);
    if (reported.emplace(key).second)
        log.write("Animator: controller \"" + controller.name() + "\" has no parameter \"" +
                  std::string(parameter) + "\"");
}

}  // namespace platform
