#pragma once

#include <vector>

namespace platform {

class App;
class ParticleSystem;

// Simulates every particle system of an active object on the CPU, on the scaled clock.
class ParticleWorld {
public:
    explicit ParticleWorld(App& app) : app(app) {}
    // Frame step 9, after animation.
    void update();

    // The systems the renderer draws, in creation order; valid until the scene next changes.
    std::vector<ParticleSystem*> activeSystems() const;

private:
    App& app;
};

}  // namespace platform
