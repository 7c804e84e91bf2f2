#pragma once

// Constants of the room protocol: version, port, channels, message kinds and the limits every
// receiver enforces. docs/protocol.md describes the wire format in full.

#include <cstdint>

namespace platform::net {

// Raised on any change to the wire format; a peer speaking another version is refused at connect.
inline constexpr std::uint16_t protocolVersion = 7;
// The embedded server's port on 127.0.0.1, and the standalone server's default.
inline constexpr std::uint16_t defaultPort = 47120;

// Reliable and ordered: room traffic, calls, instantiation, destruction, scene loads.
// Sequenced: state streams (a late update is dropped rather than delivered out of order).
enum class Channel : std::uint8_t { Reliable = 0, Sequenced = 1 };
inline constexpr int channelCount = 2;

enum class MessageKind : std::uint8_t {
    Hello = 1,
    Welcome = 2,
    Refused = 3,
    JoinRandom = 4,
    JoinRandomFailed = 5,
    CreateRoom = 6,
    CreateRoomFailed = 7,
    Joined = 8,
    PlayerEntered = 9,
    PlayerLeft = 10,
    LeaveRoom = 11,
    LeftRoom = 12,
    SetNickName = 13,
    NickNameChanged = 14,
    Instantiate = 15,
    Destroy = 16,
    Rpc = 17,
    LoadScene = 18,
    Stream = 19,
    JoinOrCreateRoom = 20,
    InstantiateRefused = 21,
    CreateCodeRoom = 22,
    JoinByCode = 23,
    JoinByCodeFailed = 24,
    FriendCode = 25,
    Redirect = 26,
    JoinByTicket = 27,
};

// Who runs a remote call besides its sender's own copy: all players (the sender at once, inside
// the call), the others only, or the master client.
enum class RpcTarget : std::uint8_t { All = 0, Others = 1, MasterClient = 2 };

// Why a request was refused; the text that comes with it is for people.
enum class RefusalCode : std::uint8_t {
    ProtocolVersion = 1,
    GameVersion = 2,
    ServerFull = 3,
    NoOpenRoom = 4,
    TooManyRooms = 5,
    BadRequest = 6,
    NoHello = 7,
    TooManyFromAddress = 8,
    TooFast = 9,
    TooManyObjects = 10,
    NoSuchCode = 11,
    CodeExpired = 12,
    RoomFull = 13,
    DirectoryUnavailable = 14,
    BadTicket = 15,
};
inline constexpr RefusalCode lastRefusalCode = RefusalCode::BadTicket;

namespace limits {
// Whole message, kind byte included.
inline constexpr std::size_t messageBytes = 65536;
// UTF-8 bytes of a text value and of the named texts of the protocol.
inline constexpr std::size_t textBytes = 1024;
inline constexpr std::size_t nickNameBytes = 32;
inline constexpr std::size_t gameVersionBytes = 32;
inline constexpr std::size_t nameBytes = 128;  // templates, scenes, operations, rooms
inline constexpr std::size_t reasonBytes = 256;
// Room codes are six characters; a longer one is refused by the server with a reason, not dropped.
inline constexpr std::size_t roomCodeBytes = 16;
// A node's address (host:port) in a redirect, and a join ticket.
inline constexpr std::size_t addressBytes = 255;
inline constexpr std::size_t ticketBytes = 64;
inline constexpr std::size_t intArrayLength = 1024;
inline constexpr std::size_t rpcArguments = 32;
inline constexpr std::size_t streamValuesPerView = 64;
inline constexpr std::size_t viewsPerStream = 4096;
// A sender splits one send's stream updates into messages of at most this many bytes, so that each
// fits one datagram under the path MTU and a lost one costs only its own updates.
inline constexpr std::size_t streamDatagramBytes = 1200;
inline constexpr int playersPerRoom = 16;
inline constexpr int rooms = 100000;
inline constexpr int peers = 4000;
// Actor numbers count up within a room and are never reused there.
inline constexpr int actorNumber = 2000;
}  // namespace limits

// View ids: actor n owns the ids n * viewsPerActor + 1 ... (n + 1) * viewsPerActor - 1; the block
// of actor 0 holds the views placed in scenes, which the master client owns.
inline constexpr std::int32_t viewsPerActor = 1000000;

inline constexpr int viewOwnerBlock(std::int32_t viewId) { return viewId / viewsPerActor; }
inline constexpr bool isValidViewId(std::int32_t viewId) {
    return viewId > 0 && viewId % viewsPerActor != 0 && viewOwnerBlock(viewId) <= limits::actorNumber;
}

}  // namespace platform::net
