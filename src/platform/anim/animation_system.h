#pragma once

namespace platform {

class App;

// Advances every animator on the scaled clock.
class AnimationSystem {
public:
    explicit AnimationSystem(App& app) : app(app) {}
    // Frame step 9, after navigation.
    void update() {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform
