#pragma once

namespace platform {

class App;

// Simulates every particle system on the CPU.
class ParticleWorld {
public:
    explicit ParticleWorld(App& app) : app(app) {}
    // Frame step 9, after animation.
    void update() {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform
