/*
 * Parses the directory address from its URL form and writes it back. The checks run from the
 * scheme inward and stop at the first failure, so the caller gets one reason; HostPort does the
 * final split into host and port.
 */
#include "platform/directory/redis_address.h"

#include "platform/core/host_port.h"
#include "platform/core/text_format.h"

namespace platform::directory {

std::optional<RedisAddress> RedisAddress::parse(std::string_view text, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<RedisAddress> {
        if (error) *error = concat("directory address \"", text, "\": ", why);
        return std::nullopt;
    };
    constexpr std::string_view scheme = "redis://";
    // substr stops at the end of a shorter text, so that simply fails the comparison.
    if (text.substr(0, scheme.size()) != scheme)
        return refuse("expected redis://HOST:PORT, for example redis://127.0.0.1:6379");
    std::string_view rest = text.substr(scheme.size());
    // Tested before the slash, so an address with both a user and a database is refused for the
    // user.
    if (rest.find('@') != std::string_view::npos)
        return refuse("a user or password is not taken on the command line, where every process can read it");
    if (rest.find('/') != std::string_view::npos) return refuse("nothing may follow the port");
    std::string why;
    std::optional<HostPort> split = HostPort::split(rest, why);
    if (!split) return refuse(why.empty() ? "the port is missing; write redis://HOST:PORT" : why);
    return RedisAddress{std::move(split->host), split->port};
}

std::string RedisAddress::toString() const { return concat("redis://", host, ":", int(port)); }

}  // namespace platform::directory
