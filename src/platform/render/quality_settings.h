#pragma once

namespace platform {

class App;

// Quality presets and their detail settings, which the renderer honours.
class QualitySettings {
public:
    explicit QualitySettings(App& app) : app(app) {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform
