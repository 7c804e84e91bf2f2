#pragma once

namespace platform {

class App;

// The navigation mesh of the loaded scene and the crowd of agents on it.
class NavigationSystem {
public:
    explicit NavigationSystem(App& app) : app(app) {}
    // Frame step 9: agents move on the scaled clock.
    void update() {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform
