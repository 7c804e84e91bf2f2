/*
 * Turns messages into bytes and back: one kind byte, then the fields as the message type's own
 * fields() visits them, which serves both directions. Decoding picks its function from a table
 * indexed by the kind byte, built at compile time from the Message variant. Stream updates take a
 * further path that splits them over several messages before encoding.
 */
#include "platform/net/message_codec.h"

#include <array>

#include "platform/core/text_format.h"
#include "platform/net/wire_reader.h"
#include "platform/net/wire_writer.h"

namespace platform::net {

namespace {

using DecodeFn = Decoded (*)(WireReader&);

template <class T>
Decoded decodeAs(WireReader& reader) {
    T message;
    T::fields(reader, message);
    if (!reader.ok()) return {std::nullopt, reader.error()};
    if (reader.remaining() != 0)
        return {std::nullopt, concat(reader.remaining(), " bytes after the last field")};
    return {Message(std::move(message)), {}};
}

// The pointer only carries the type list and is not read. The 256 entries cover every value of a
// byte, so lookups need no bounds check, and kinds without a message stay null.
template <class... T>
constexpr std::array<DecodeFn, 256> decoderTable(std::variant<T...>*) {
    std::array<DecodeFn, 256> table{};
    ((table[static_cast<std::uint8_t>(T::kind)] = &decodeAs<T>), ...);
    return table;
}

constexpr std::array<DecodeFn, 256> decoders = decoderTable(static_cast<Message*>(nullptr));

template <class... T>
constexpr std::array<std::string_view, 256> nameTable(std::variant<T...>*) {
    std::array<std::string_view, 256> table{};
    ((table[static_cast<std::uint8_t>(T::kind)] = T::name), ...);
    return table;
}

constexpr std::array<std::string_view, 256> names = nameTable(static_cast<Message*>(nullptr));

}  // namespace

Encoded encode(const Message& message) {
    WireWriter writer;
    writer.reserve(64);
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            writer.u8(static_cast<std::uint8_t>(T::kind));
            T::fields(writer, m);
        },
        message);
    if (!writer.ok()) return {{}, writer.error()};
    if (writer.size() > limits::messageBytes)
        return {{}, concat("a message of ", writer.size(), " bytes (at most ", limits::messageBytes, ")")};
    return {writer.take(), {}};
}

Decoded decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {std::nullopt, "empty message"};
    if (bytes.size() > limits::messageBytes)
        return {std::nullopt,
                concat("a message of ", bytes.size(), " bytes (at most ", limits::messageBytes, ")")};
    DecodeFn fn = decoders[bytes[0]];
    if (!fn) return {std::nullopt, concat("unknown message kind ", int(bytes[0]))};
    WireReader reader(bytes.subspan(1));
    Decoded out = fn(reader);
    if (!out.message) out.error = concat(names[bytes[0]], ": ", out.error);
    return out;
}

// Fills a part greedily, and finish() encodes it when the next update does not fit. An update is
// written with the one before it in the same part at hand, so it is measured against that one.
StreamBatch encodeStreamBatch(std::uint32_t roomId, std::int32_t actor, std::vector<ViewUpdate> updates,
                              std::size_t messageBytes) {
    // Kind, room, actor and the update count.
    constexpr std::size_t headerBytes = 1 + 4 + 4 + 2;
    StreamBatch batch;
    Stream part{.roomId = roomId, .actor = actor, .updates = {}};
    std::size_t partBytes = headerBytes;
    auto finish = [&] {
        if (part.updates.empty()) return;
        Encoded e = encode(part);
        if (e.error.empty()) {
            batch.carried += part.updates.size();
            batch.messages.push_back(std::move(e.bytes));
        } else {
            // One encoding error refuses the whole part, so each of its updates is reported.
            for (const ViewUpdate& u : part.updates) batch.refused.emplace_back(u.viewId, e.error);
        }
        part.updates.clear();
        partBytes = headerBytes;
    };
    auto cost = [](const ViewUpdate& u, const ViewUpdate* previous) {
        WireWriter w;
        w.streamUpdate(u, previous);
        return std::pair{w.ok() ? w.size() : std::size_t(0), w.error()};
    };
    for (ViewUpdate& u : updates) {
        const ViewUpdate* previous = part.updates.empty() ? nullptr : &part.updates.back();
        auto [bytes, error] = cost(u, previous);
        if (!error.empty()) {
            // Alone, it would only fail the same way; a fault of order is the caller's.
            batch.refused.emplace_back(u.viewId, error);
            continue;
        }
        // From the 11 header bytes, updates of 500 and 400 make 911; with a limit of 1000, one of
        // 100 more would make 1011 and starts a new part.
        if (!part.updates.empty() &&
            (partBytes + bytes > messageBytes || part.updates.size() == limits::viewsPerStream)) {
            finish();
            // Measured again, because as the first of a new part it has no update before it.
            bytes = cost(u, nullptr).first;
        }
        part.updates.push_back(std::move(u));
        partBytes += bytes;
    }
    // The last part is still open when the updates run out.
    finish();
    return batch;
}

std::string_view messageName(MessageKind kind) {
    std::string_view n = names[static_cast<std::uint8_t>(kind)];
    return n.empty() ? std::string_view("unknown") : n;
}

}  // namespace platform::net
