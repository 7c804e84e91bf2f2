#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::directory {

// Where the room directory's Redis listens, written "redis://HOST:PORT" on the command line.
struct RedisAddress {
    std::string host;
    std::uint16_t port = 0;

    // Refuses another scheme, a missing host or port, a port outside 1..65535, and anything after
    // the port (a database, a user or a password), with what to fix in `error`.
    static std::optional<RedisAddress> parse(std::string_view text, std::string* error = nullptr);
    std::string toString() const;
};

}  // namespace platform::directory
