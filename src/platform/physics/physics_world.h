#pragma once

namespace platform {

class App;

// Rigid bodies, colliders, ray casts and trigger contacts of one App.
class PhysicsWorld {
public:
    explicit PhysicsWorld(App& app) : app(app) {}
    // Frame step 6: as many fixed steps as the scaled clock has advanced.
    void step() {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform
