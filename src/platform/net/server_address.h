#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// "host:port" of a room server, as given on a command line or in the App's options.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;

    // Refuses an empty host, a missing or non-numeric port and ports outside 1..65535, with what to
    // fix in `error`.
    static std::optional<ServerAddress> parse(std::string_view text, std::string* error = nullptr);
    std::string toString() const;
};

}  // namespace platform::net
