#include "platform/net/server_address.h"

#include "platform/core/text_format.h"

namespace platform::net {

std::optional<ServerAddress> ServerAddress::parse(std::string_view text, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<ServerAddress> {
        if (error) *error = concat("server address \"", text, "\": ", why);
        return std::nullopt;
    };
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return refuse("expected host:port, for example 127.0.0.1:47120");
    std::string_view host = text.substr(0, colon);
    if (host.empty()) return refuse("the host is missing before ':'");
    std::optional<int> port = parseInt(text.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535) return refuse("the port must be a number from 1 to 65535");
    return ServerAddress{std::string(host), std::uint16_t(*port)};
}

std::string ServerAddress::toString() const { return concat(host, ":", int(port)); }

}  // namespace platform::net
