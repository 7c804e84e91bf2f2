#include "platform/core/log.h"

#include <cstdio>

namespace platform {

void Log::write(std::string_view line) {
    if (echoToStderr) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (kept.size() >= maxLines && !kept.empty()) kept.erase(kept.begin(), kept.begin() + kept.size() / 2);
    kept.emplace_back(line);
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& l : kept)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
