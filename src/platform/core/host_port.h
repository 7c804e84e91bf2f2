#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "host:port", split at the last ':', as the addresses of servers and services are written.
struct HostPort {
    std::string host;
    std::uint16_t port = 0;

    // Refuses an empty host and ports outside 1..65535, saying so in `why`. Without a ':' at all
    // `why` is left empty, for the caller to say how its address is written.
    static std::optional<HostPort> split(std::string_view text, std::string& why);
};

}  // namespace platform
