#pragma once

#include <vector>

namespace platform {

class ParticleSystem;
class Scene;
class Time;

// Simulates every particle system of an active object on the CPU, on the scaled clock.
class ParticleWorld {
public:
    ParticleWorld(Scene& scene, Time& clock) : scene(scene), clock(clock) {}
    // Frame step 9, after animation.
    void update();

    // The systems the renderer draws, in creation order; valid until the scene next changes.
    std::vector<ParticleSystem*> activeSystems() const;

private:
    Scene& scene;
    Time& clock;
};

}  // namespace platform
