/*
 * Wraps a hiredis context so that callers see only the project's own reply type. open connects and
 * sets the timeout for later commands; command sends one request, copies the reply into owned
 * memory and frees the library's. The first broken command fills failure, and from then on each
 * call returns empty without touching the socket.
 */
#include "platform/directory/redis_connection.h"

#include <hiredis/hiredis.h>

#include <cmath>

#include "platform/core/text_format.h"

namespace platform::directory {

namespace {

// Splits seconds into whole seconds and microseconds: 2.5 becomes 2 and 500000.
timeval toTimeval(double seconds) {
    double whole = std::floor(seconds);
    return timeval{static_cast<time_t>(whole), static_cast<suseconds_t>((seconds - whole) * 1e6)};
}

// Copies an array's items by calling itself, so nested replies come out whole and nothing in the
// result points into the hiredis reply.
RedisReply copy(const redisReply& r) {
    RedisReply out;
    switch (r.type) {
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = r.integer;
            break;
        case REDIS_REPLY_STRING:
            out.type = RedisReply::Type::Text;
            // The length is passed along because Redis strings are binary and may contain zero
            // bytes.
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::Status;
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::Error;
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            for (std::size_t i = 0; i < r.elements; ++i) out.items.push_back(copy(*r.element[i]));
            break;
        // Takes in the nil reply and any reply type without a case above.
        default:
            out.type = RedisReply::Type::Nil;
            break;
    }
    return out;
}

}  // namespace

std::unique_ptr<RedisConnection> RedisConnection::open(const RedisAddress& address, double timeoutSeconds,
                                                       std::string& error) {
    timeval timeout = toTimeval(timeoutSeconds);
    redisContext* context = redisConnectWithTimeout(address.host.c_str(), address.port, timeout);
    if (!context) {
        error = concat("no memory for a connection to ", address.toString());
        return nullptr;
    }
    // A failed connection still returns a context that holds the reason, so the message is built
    // before the context is freed.
    if (context->err) {
        error = concat("could not reach ", address.toString(), ": ", context->errstr);
        redisFree(context);
        return nullptr;
    }
    // The timeout given to the connect call covers connecting only; this one limits the reads and
    // writes of later commands.
    if (redisSetTimeout(context, timeout) != REDIS_OK) {
        error = concat("could not set a timeout on the connection to ", address.toString());
        redisFree(context);
        return nullptr;
    }
    // The constructor is private, out of reach of make_unique. The new object owns the context and
    // frees it in its destructor.
    return std::unique_ptr<RedisConnection>(new RedisConnection(context));
}

RedisConnection::~RedisConnection() { redisFree(context); }

std::optional<RedisReply> RedisConnection::command(const std::vector<std::string>& words) {
    if (!failure.empty()) return std::nullopt;
    // These pointers borrow from words, which outlives the blocking call. Sending lengths with
    // them lets a word hold spaces or zero bytes without being split or cut.
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& w : words) {
        argv.push_back(w.data());
        lengths.push_back(w.size());
    }
    void* raw = redisCommandArgv(context, int(argv.size()), argv.data(), lengths.data());
    // Null means the connection failed or timed out. An error sent by Redis itself arrives as a
    // normal reply and leaves the connection usable.
    if (!raw) {
        failure = context->err ? std::string(context->errstr) : std::string("no reply");
        return std::nullopt;
    }
    auto* reply = static_cast<redisReply*>(raw);
    RedisReply out = copy(*reply);
    freeReplyObject(reply);
    return out;
}

}  // namespace platform::directory
