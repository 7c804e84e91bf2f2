#pragma once

#include <chrono>
#include <optional>

namespace platform {

// Holds a headless run's fixed frames to the wall clock, `speed` times faster, so that two
// processes in one room share one time line and network rates and time-outs mean what they say.
class FramePacer {
public:
    FramePacer(double frameSeconds, double speed);

    // Sleeps until the wall clock reaches the end of this frame. The first call after stop()
    // starts the time line anew from now.
    void wait();
    // The same for a frame of `frameSeconds` (at the pacer's speed), for runs whose steps vary.
    void wait(double frameSeconds);
    // Frames run as fast as they can until the next wait().
    void stop() { next.reset(); }

private:
    using Clock = std::chrono::steady_clock;
    void advance(Clock::duration by);
    Clock::duration step;
    double speed;
    std::optional<Clock::time_point> next;
};

}  // namespace platform
