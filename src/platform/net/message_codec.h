#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/messages.h"

namespace platform::net {

using Message =
    std::variant<Hello, Welcome, Refused, JoinRandom, JoinRandomFailed, CreateRoom, CreateRoomFailed, Joined,
                 PlayerEntered, PlayerLeft, LeaveRoom, LeftRoom, SetNickName, NickNameChanged, Instantiate,
                 Destroy, Rpc, LoadScene, Stream, JoinOrCreateRoom, InstantiateRefused, CreateCodeRoom,
                 JoinByCode, JoinByCodeFailed, FriendCode, Redirect, JoinByTicket>;

struct Encoded {
    std::vector<std::uint8_t> bytes;
    // Empty when the message fits the protocol; otherwise what is wrong, and `bytes` must not be sent.
    std::string error;
};

struct Decoded {
    std::optional<Message> message;
    // Why the bytes were refused, for the log line of the drop.
    std::string error;
};

Encoded encode(const Message& message);
// Refuses anything over limits::messageBytes, an unknown kind, a fault in any field, and bytes left
// over after the last field.
Decoded decode(std::span<const std::uint8_t> bytes);

std::string_view messageName(MessageKind kind);

struct StreamBatch {
    std::vector<std::vector<std::uint8_t>> messages;
    // Updates left out, by view id, with what is wrong with each.
    std::vector<std::pair<std::int32_t, std::string>> refused;
    // Updates carried by `messages`.
    std::size_t carried = 0;
};

// One send's stream updates (in ascending view id order) as Stream messages of at most
// `messageBytes` each, every one decodable on its own; an update too big for that goes alone.
StreamBatch encodeStreamBatch(std::uint32_t roomId, std::int32_t actor, std::vector<ViewUpdate> updates,
                              std::size_t messageBytes = limits::streamDatagramBytes);

}  // namespace platform::net
