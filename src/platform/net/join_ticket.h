#pragma once

#include <string>
#include <string_view>

namespace platform::net {

// What a redirected joiner hands to the node it was sent to: 128 bits from the system's random
// source as 32 small hexadecimal digits. The directory keeps it, so nothing secret is shared
// between nodes; it admits one player once.
class JoinTicket {
public:
    static std::string generate();
    static bool isValid(std::string_view text);
};

}  // namespace platform::net
