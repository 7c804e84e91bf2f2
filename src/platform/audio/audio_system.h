#pragma once

namespace platform {

class App;

// Audio sources, the listener's master volume and the output they play to.
class AudioSystem {
public:
    explicit AudioSystem(App& app) : app(app) {}
    // Frame step 9: playing sources advance (the null output keeps time too).
    void update() {}

    float volume() const { return masterVolume; }
    void setVolume(float v) { masterVolume = v < 0 ? 0 : (v > 1 ? 1 : v); }

private:
    [[maybe_unused]] App& app;
    float masterVolume = 1;
};

}  // namespace platform
