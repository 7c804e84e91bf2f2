#pragma once

#include <cstdint>

namespace platform {

// The App's clocks. Game time (`time`, `deltaTime`) is scaled by `timeScale` and stands still at 0;
// real time is not. Seconds throughout; the clocks count in double so long runs keep their precision.
class Time {
public:
    // Physics advances in steps of this many seconds of game time.
    static constexpr float fixedDeltaTime = 0.02f;

    float deltaTime() const { return float(scaledDelta); }
    float unscaledDeltaTime() const { return float(realDelta); }
    float time() const { return float(gameTime); }
    double timeAsDouble() const { return gameTime; }
    float realtimeSinceStartup() const { return float(realTime); }
    std::uint64_t frameCount() const { return frames; }

    float timeScale() const { return scale; }
    // Negative values are treated as 0.
    void setTimeScale(float s) { scale = s < 0 ? 0 : s; }

    // Starts a frame of `realSeconds` (App::tick).
    void beginFrame(double realSeconds);

private:
    double gameTime = 0;
    double realTime = 0;
    double scaledDelta = 0;
    double realDelta = 0;
    float scale = 1;
    std::uint64_t frames = 0;
};

}  // namespace platform
