#pragma once

// The messages of the room protocol. Each lists its fields once, in wire order, in `fields`, which
// both WireWriter and WireReader walk. `roomId` names the room a message is meant for; `actor` in a
// message that both sides send is stamped by the server with the sender's actor number (a client
// sends 0 there).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/value.h"
#include "platform/core/vector3.h"
#include "platform/net/protocol.h"
#include "platform/net/view_update.h"

namespace platform::net {

struct PlayerEntry {
    std::int32_t actor = 0;
    std::string nickName;
};

// Client to server, first: the versions and the player's nickname.
struct Hello {
    static constexpr MessageKind kind = MessageKind::Hello;
    static constexpr std::string_view name = "Hello";
    std::uint16_t protocol = protocolVersion;
    std::string gameVersion;
    std::string nickName;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u16(m.protocol);
        io.text(m.gameVersion, limits::gameVersionBytes);
        io.text(m.nickName, limits::nickNameBytes);
    }
};

struct Welcome {
    static constexpr MessageKind kind = MessageKind::Welcome;
    static constexpr std::string_view name = "Welcome";
    std::uint16_t protocol = protocolVersion;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u16(m.protocol);
    }
};

// The server closes the connection after this.
struct Refused {
    static constexpr MessageKind kind = MessageKind::Refused;
    static constexpr std::string_view name = "Refused";
    RefusalCode code = RefusalCode::BadRequest;
    std::string reason;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.enumeration(m.code, lastRefusalCode);
        io.text(m.reason, limits::reasonBytes);
    }
};

struct JoinRandom {
    static constexpr MessageKind kind = MessageKind::JoinRandom;
    static constexpr std::string_view name = "JoinRandom";
    template <class Io, class Self>
    static void fields(Io&, Self&) {}
};

struct JoinRandomFailed {
    static constexpr MessageKind kind = MessageKind::JoinRandomFailed;
    static constexpr std::string_view name = "JoinRandomFailed";
    RefusalCode code = RefusalCode::NoOpenRoom;
    std::string reason;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.enumeration(m.code, lastRefusalCode);
        io.text(m.reason, limits::reasonBytes);
    }
};

// maxPlayers 0 asks for the server's largest room.
struct CreateRoom {
    static constexpr MessageKind kind = MessageKind::CreateRoom;
    static constexpr std::string_view name = "CreateRoom";
    std::uint8_t maxPlayers = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u8(m.maxPlayers);
    }
};

// Joins the oldest room with space, else creates one of `maxPlayers` (0: the largest), in one step
// on the server, so that two players asking at once meet. Answered as JoinRandom and then
// CreateRoom would be: Joined; or JoinRandomFailed, then Joined as the creator or CreateRoomFailed.
struct JoinOrCreateRoom {
    static constexpr MessageKind kind = MessageKind::JoinOrCreateRoom;
    static constexpr std::string_view name = "JoinOrCreateRoom";
    std::uint8_t maxPlayers = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u8(m.maxPlayers);
    }
};

struct CreateRoomFailed {
    static constexpr MessageKind kind = MessageKind::CreateRoomFailed;
    static constexpr std::string_view name = "CreateRoomFailed";
    RefusalCode code = RefusalCode::TooManyRooms;
    std::string reason;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.enumeration(m.code, lastRefusalCode);
        io.text(m.reason, limits::reasonBytes);
    }
};

// A room of `maxPlayers` (0: the largest) that only a player with its code can join: never one a
// random join lands in. Answered with Joined and then FriendCode, or CreateRoomFailed.
struct CreateCodeRoom {
    static constexpr MessageKind kind = MessageKind::CreateCodeRoom;
    static constexpr std::string_view name = "CreateCodeRoom";
    std::uint8_t maxPlayers = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u8(m.maxPlayers);
    }
};

// Joins the room whose code this is. Answered with Joined, or JoinByCodeFailed.
struct JoinByCode {
    static constexpr MessageKind kind = MessageKind::JoinByCode;
    static constexpr std::string_view name = "JoinByCode";
    std::string code;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.text(m.code, limits::roomCodeBytes);
    }
};

struct JoinByCodeFailed {
    static constexpr MessageKind kind = MessageKind::JoinByCodeFailed;
    static constexpr std::string_view name = "JoinByCodeFailed";
    RefusalCode code = RefusalCode::NoSuchCode;
    std::string reason;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.enumeration(m.code, lastRefusalCode);
        io.text(m.reason, limits::reasonBytes);
    }
};

// To the players of a code room: its code, after Joined; empty once the code admits nobody any
// more (the room filled, or the code's time ran out).
struct FriendCode {
    static constexpr MessageKind kind = MessageKind::FriendCode;
    static constexpr std::string_view name = "FriendCode";
    std::uint32_t roomId = 0;
    std::string code;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.text(m.code, limits::roomCodeBytes);
    }
};

// To a player whose join found a room on another server node: connect there and send
// JoinByTicket with `ticket`, which admits one player once, for a few seconds.
struct Redirect {
    static constexpr MessageKind kind = MessageKind::Redirect;
    static constexpr std::string_view name = "Redirect";
    std::string address;
    std::string ticket;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.text(m.address, limits::addressBytes);
        io.text(m.ticket, limits::ticketBytes);
    }
};

// What a redirected join asked for first, so that its failure is answered as that request's.
enum class TicketRequest : std::uint8_t { JoinRandom = 0, JoinOrCreate = 1, JoinByCode = 2 };

// The second half of a redirected join, on the node the Redirect named. Answered with Joined, or
// as the first request would have failed (JoinOrCreate then creates a room on this node).
struct JoinByTicket {
    static constexpr MessageKind kind = MessageKind::JoinByTicket;
    static constexpr std::string_view name = "JoinByTicket";
    std::string ticket;
    TicketRequest request = TicketRequest::JoinRandom;
    std::uint8_t maxPlayers = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.text(m.ticket, limits::ticketBytes);
        io.enumeration(m.request, TicketRequest::JoinByCode);
        io.u8(m.maxPlayers);
    }
};

// To the player who joined (or created) a room: the room and everyone in it, the joiner included.
struct Joined {
    static constexpr MessageKind kind = MessageKind::Joined;
    static constexpr std::string_view name = "Joined";
    std::uint32_t roomId = 0;
    std::string roomName;
    std::uint8_t maxPlayers = 0;
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;
    std::vector<PlayerEntry> players;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.text(m.roomName, limits::nameBytes);
        io.u8(m.maxPlayers);
        io.i32(m.localActor);
        io.i32(m.masterActor);
        io.list(m.players, std::size_t(limits::playersPerRoom), [](auto& io, auto& p) {
            io.i32(p.actor);
            io.text(p.nickName, limits::nickNameBytes);
        });
    }
};

struct PlayerEntered {
    static constexpr MessageKind kind = MessageKind::PlayerEntered;
    static constexpr std::string_view name = "PlayerEntered";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::string nickName;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.text(m.nickName, limits::nickNameBytes);
    }
};

// masterActor is the master client after the departure (another player if the master left).
struct PlayerLeft {
    static constexpr MessageKind kind = MessageKind::PlayerLeft;
    static constexpr std::string_view name = "PlayerLeft";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::int32_t masterActor = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.i32(m.masterActor);
    }
};

struct LeaveRoom {
    static constexpr MessageKind kind = MessageKind::LeaveRoom;
    static constexpr std::string_view name = "LeaveRoom";
    std::uint32_t roomId = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
    }
};

struct LeftRoom {
    static constexpr MessageKind kind = MessageKind::LeftRoom;
    static constexpr std::string_view name = "LeftRoom";
    std::uint32_t roomId = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
    }
};

struct SetNickName {
    static constexpr MessageKind kind = MessageKind::SetNickName;
    static constexpr std::string_view name = "SetNickName";
    std::string nickName;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.text(m.nickName, limits::nickNameBytes);
    }
};

struct NickNameChanged {
    static constexpr MessageKind kind = MessageKind::NickNameChanged;
    static constexpr std::string_view name = "NickNameChanged";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::string nickName;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.text(m.nickName, limits::nickNameBytes);
    }
};

// A copy of a template on every device, owned by `actor`, carrying the view id `viewId`.
struct Instantiate {
    static constexpr MessageKind kind = MessageKind::Instantiate;
    static constexpr std::string_view name = "Instantiate";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::int32_t viewId = 0;
    std::string templateName;
    Vector3 position;
    Quaternion rotation;
    std::uint8_t group = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.i32(m.viewId);
        io.text(m.templateName, limits::nameBytes);
        io.vector3(m.position);
        io.quaternion(m.rotation);
        io.u8(m.group);
    }
};

// To the sender of an Instantiate that the server refused (the room's cap on objects, a view id
// in use): no other device has the object, so the sender destroys its own copy.
struct InstantiateRefused {
    static constexpr MessageKind kind = MessageKind::InstantiateRefused;
    static constexpr std::string_view name = "InstantiateRefused";
    std::uint32_t roomId = 0;
    std::int32_t viewId = 0;
    RefusalCode code = RefusalCode::TooManyObjects;
    std::string reason;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.viewId);
        io.enumeration(m.code, lastRefusalCode);
        io.text(m.reason, limits::reasonBytes);
    }
};

struct Destroy {
    static constexpr MessageKind kind = MessageKind::Destroy;
    static constexpr std::string_view name = "Destroy";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::int32_t viewId = 0;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.i32(m.viewId);
    }
};

struct Rpc {
    static constexpr MessageKind kind = MessageKind::Rpc;
    static constexpr std::string_view name = "Rpc";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    RpcTarget target = RpcTarget::All;
    std::int32_t viewId = 0;
    std::string operation;
    std::vector<Value> args;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.enumeration(m.target, RpcTarget::MasterClient);
        io.i32(m.viewId);
        io.text(m.operation, limits::nameBytes);
        io.values(m.args, limits::rpcArguments);
    }
};

// The master client's networked scene load.
struct LoadScene {
    static constexpr MessageKind kind = MessageKind::LoadScene;
    static constexpr std::string_view name = "LoadScene";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::string scene;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.text(m.scene, limits::nameBytes);
    }
};

// One send's state-stream updates of every view the sender owns.
struct Stream {
    static constexpr MessageKind kind = MessageKind::Stream;
    static constexpr std::string_view name = "Stream";
    std::uint32_t roomId = 0;
    std::int32_t actor = 0;
    std::vector<ViewUpdate> updates;
    template <class Io, class Self>
    static void fields(Io& io, Self& m) {
        io.u32(m.roomId);
        io.i32(m.actor);
        io.streamUpdates(m.updates);
    }
};

}  // namespace platform::net
