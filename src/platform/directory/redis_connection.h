#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory/redis_address.h"
#include "platform/directory/redis_reply.h"

struct redisContext;

namespace platform::directory {

// One blocking connection to Redis, each command waiting for its reply up to a timeout. Used from
// one thread at a time.
class RedisConnection {
public:
    // Null with `error` set when Redis cannot be reached within `timeoutSeconds`.
    static std::unique_ptr<RedisConnection> open(const RedisAddress& address, double timeoutSeconds,
                                                 std::string& error);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // The reply (an error reply included); empty when the connection broke or timed out, after
    // which error() says why and the connection is of no further use.
    std::optional<RedisReply> command(const std::vector<std::string>& words);
    const std::string& error() const { return failure; }

private:
    explicit RedisConnection(redisContext* context) : context(context) {}
    redisContext* context;
    std::string failure;
};

}  // namespace platform::directory
