// Writes the seed corpus of net_message_fuzz: one valid message of every kind, truncated forms, and
// an oversized one. Run by `scripts/fuzz --seeds` after a change to the protocol.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/net/message_codec.h"

using namespace platform;
using namespace platform::net;

// FOLDER must already exist, since nothing here creates it. Seeds are numbered in writing order,
// so a run overwrites those of an earlier run, and a message put in the middle of the list shifts
// the numbers after it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: net_seed_corpus FOLDER\n");
        return 2;
    }
    // One value for each of seven argument types. The list is shared by an Rpc and a Stream below,
    // so both carry the full range of value encodings; a new Value type belongs here too.
    std::vector<Value> args{Value(true),
                            Value(std::int32_t(-7)),
                            Value(2.5f),
                            Value("text"),
                            Value(std::vector<std::int32_t>{1, 2, 3}),
                            Value(Vector3{1, 2, 3}),
                            Value(Quaternion{0, 0.7071f, 0, 0.7071f})};
    // Some kinds appear more than once because their contents change the encoding: FriendCode with
    // and without a code, Rpc with and without arguments, Stream with mixed and with repeated
    // layouts. The last entry has a second use as the start of the oversized seed, so whatever is
    // appended here takes over that part.
    std::vector<Message> messages = {
        Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "ann"},
        Welcome{},
        Refused{.code = RefusalCode::GameVersion, .reason = "version"},
        JoinRandom{},
        JoinRandomFailed{.code = RefusalCode::NoOpenRoom, .reason = "none"},
        CreateRoom{.maxPlayers = 2},
        CreateRoomFailed{.code = RefusalCode::TooManyRooms, .reason = "full"},
        JoinOrCreateRoom{.maxPlayers = 2},
        Joined{.roomId = 1,
               .roomName = "Room 1",
               .maxPlayers = 2,
               .localActor = 2,
               .masterActor = 1,
               .players = {{1, "ann"}, {2, "bob"}}},
        PlayerEntered{.roomId = 1, .actor = 2, .nickName = "bob"},
        PlayerLeft{.roomId = 1, .actor = 2, .masterActor = 1},
        LeaveRoom{.roomId = 1},
        LeftRoom{.roomId = 1},
        SetNickName{.nickName = "cat"},
        NickNameChanged{.roomId = 1, .actor = 1, .nickName = "cat"},
        Instantiate{.roomId = 1,
                    .actor = 0,
                    .viewId = 2000001,
                    .templateName = "Knight",
                    .position = {1, 0, -4},
                    .rotation = {0, 1, 0, 0},
                    .group = 0},
        Destroy{.roomId = 1, .actor = 0, .viewId = 2000001},
        InstantiateRefused{
            .roomId = 1, .viewId = 2000001, .code = RefusalCode::TooManyObjects, .reason = "full"},
        CreateCodeRoom{.maxPlayers = 2},
        JoinByCode{.code = "K7QX3M"},
        JoinByCodeFailed{.code = RefusalCode::CodeExpired, .reason = "expired"},
        FriendCode{.roomId = 1, .code = "K7QX3M"},
        FriendCode{.roomId = 1, .code = ""},
        Redirect{.address = "127.0.0.1:47121", .ticket = "0123456789abcdef0123456789abcdef"},
        JoinByTicket{.ticket = "0123456789abcdef0123456789abcdef",
                     .request = TicketRequest::JoinByCode,
                     .maxPlayers = 0},
        Rpc{.roomId = 1,
            .actor = 0,
            .target = RpcTarget::MasterClient,
            .viewId = 1000001,
            .operation = "ClientSpawn",
            .args = args},
        Rpc{.roomId = 1,
            .actor = 0,
            .target = RpcTarget::All,
            .viewId = 1,
            .operation = "StartGame",
            .args = {}},
        LoadScene{.roomId = 1, .actor = 0, .scene = "Lobby"},
        Stream{.roomId = 1, .actor = 0, .updates = {{2000001, args}, {2000002, {Value(1.0f)}}}},
        // Units sharing one value layout, with a gap in the ids and a change of layout.
        Stream{.roomId = 1,
               .actor = 0,
               .updates = {{1000001, {Value(80.0f), Value(Vector3{1, 0, 2}), Value(true)}},
                           {1000002, {Value(70.0f), Value(Vector3{3, 0, 4}), Value(false)}},
                           {1000200, {Value(60.0f), Value(Vector3{5, 0, 6}), Value(true)}},
                           {1000201, {Value(std::int32_t(3))}}}},
    };
    // Counts files, not messages: Hello is seed-0 and, if its encoding is longer than two bytes,
    // its cut form is seed-1 and Welcome starts at seed-2.
    int n = 0;
    // Binary mode keeps a byte equal to a newline from being translated on platforms that do so,
    // which would change the message.
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        std::ofstream(std::string(argv[1]) + "/seed-" + std::to_string(n++), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    for (const Message& m : messages) {
        std::vector<std::uint8_t> bytes = encode(m).bytes;
        write(bytes);
        // Keeps the first half, rounded down: 41 bytes give a seed of 20, ending part way through
        // the message. Encodings of one or two bytes get no cut form.
        if (bytes.size() > 2) write({bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)});
    }
    std::vector<std::uint8_t> oversized = encode(messages.back()).bytes;
    // One byte over the limit is the shortest length that exceeds it. The encoding, being shorter,
    // stays whole at the front and zeros fill the rest, so the seed begins like a real message.
    oversized.resize(limits::messageBytes + 1, 0);
    write(oversized);
    return 0;
}
