#include "platform/app/frame_pacer.h"

#include <thread>

namespace platform {

namespace {
// A run that falls further behind than this (a slow machine, a stopped process) lets the lag go
// instead of rushing a burst of frames, and of sends, to catch up.
constexpr std::chrono::milliseconds mostLag{250};
}  // namespace

FramePacer::FramePacer(double frameSeconds, double speed)
    : step(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds / speed))),
      speed(speed) {}

void FramePacer::wait() { advance(step); }

void FramePacer::wait(double frameSeconds) {
    advance(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds / speed)));
}

void FramePacer::advance(Clock::duration by) {
    Clock::time_point now = Clock::now();
    next = next ? *next + by : now + by;
    if (*next < now - mostLag) next = now;
    std::this_thread::sleep_until(*next);
}

}  // namespace platform
