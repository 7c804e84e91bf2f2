#pragma once

#include <string>

#include "platform/directory/redis_address.h"

namespace platform::directory {

struct RedisDirectorySettings {
    RedisAddress redis;
    // host:port where clients reach this node, as redirects name it.
    std::string advertise;
    // Rooms are matched within one game version; empty is a version of its own.
    std::string gameVersion;
    // A node's listing, and its rooms', run out this long after its last renewal.
    double ttlSeconds = 10;
    // A redirected joiner's ticket holds its seat this long.
    double ticketSeconds = 10;
    // How long one Redis command may take before the directory counts as unreachable.
    double timeoutSeconds = 0.5;
    // Between tries to reach an unreachable directory.
    double retrySeconds = 1;
};

}  // namespace platform::directory
