/*
 * Keeps log lines in memory behind one mutex, which each method holds for its whole run.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace platform {

void Log::write(std::string_view line) {
    std::lock_guard guard(lock);
    if (echoToStderr) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    // Dropping half at once, 5000 of 10000 lines, keeps the shifting of the remaining lines rare.
    if (kept.size() >= maxLines && !kept.empty()) kept.erase(kept.begin(), kept.begin() + kept.size() / 2);
    kept.emplace_back(line);
}

std::vector<std::string> Log::lines() const {
    std::lock_guard guard(lock);
    return kept;
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard guard(lock);
    for (const auto& l : kept)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard guard(lock);
    kept.clear();
}

}  // namespace platform
