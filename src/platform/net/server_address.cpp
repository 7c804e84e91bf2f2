/*
 * Turns "host:port" text into a ServerAddress and back; HostPort does the splitting, and a refusal
 * quotes the text it was given.
 */
#include "platform/net/server_address.h"

#include "platform/core/host_port.h"
#include "platform/core/text_format.h"

namespace platform::net {

std::optional<ServerAddress> ServerAddress::parse(std::string_view text, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<ServerAddress> {
        if (error) *error = concat("server address \"", text, "\": ", why);
        return std::nullopt;
    };
    std::string why;
    std::optional<HostPort> split = HostPort::split(text, why);
    // An empty `why` means the split gave no reason of its own, so the expected form is shown.
    if (!split) return refuse(why.empty() ? "expected host:port, for example 127.0.0.1:47120" : why);
    return ServerAddress{std::move(split->host), split->port};
}

std::string ServerAddress::toString() const { return concat(host, ":", int(port)); }

}  // namespace platform::net
