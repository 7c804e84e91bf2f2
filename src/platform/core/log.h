#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Plain text lines, kept per App so tests can read them; the executable also echoes them to stderr.
// Safe to write from any thread (the ad service reports from its own).
class Log {
public:
    void write(std::string_view line);
    // A copy: another thread may be writing.
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

    bool echoToStderr = false;
    // The oldest lines are dropped past this many, so a long run cannot grow without bound.
    std::size_t maxLines = 10000;

private:
    mutable std::mutex lock;
    std::vector<std::string> kept;
};

}  // namespace platform
