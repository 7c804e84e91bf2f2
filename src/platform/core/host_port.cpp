/*
 * Splits an address into host and port, checking the host first and reporting the first problem
 * found.
 */
#include "platform/core/host_port.h"

#include "platform/core/text_format.h"

namespace platform {

std::optional<HostPort> HostPort::split(std::string_view text, std::string& why) {
    why.clear();
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    if (host.empty()) {
        why = "the host is missing before ':'";
        return std::nullopt;
    }
    // The range is checked before the narrowing to 16 bits, which would turn 65536 into 0.
    std::optional<int> port = parseInt(text.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535) {
        why = "the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    return HostPort{std::string(host), std::uint16_t(*port)};
}

}  // namespace platform
