#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Plain text lines, kept per App so tests can read them; the executable also echoes them to stderr.
class Log {
public:
    void write(std::string_view line);
    const std::vector<std::string>& lines() const { return kept; }
    bool contains(std::string_view fragment) const;
    void clear() { kept.clear(); }

    bool echoToStderr = false;
    // The oldest lines are dropped past this many, so a long run cannot grow without bound.
    std::size_t maxLines = 10000;

private:
    std::vector<std::string> kept;
};

}  // namespace platform
