/*
 * Checks the byte format of network messages from both sides: what encode writes, decode must read
 * back, and what breaks the format must be refused with a reason instead of a message. One list of
 * sample messages drives both the round trip and the truncation test, while hand-made byte strings
 * reach the errors that encode would not produce. The last test covers StreamReader, which hands
 * out a list of values one by one and remembers a mismatch instead of throwing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/net/message_codec.h"
#include "platform/net/stream_reader.h"
#include "platform/net/wire_value_tag.h"

namespace platform::net {
namespace {

// Samples shared by the round trip and truncation tests. A new message kind is covered by those
// two only once it is added here, with fields filled in so that a lost or swapped field changes
// the bytes.
std::vector<Message> everyKind() {
    // One argument for each value type the samples carry, used by both Rpc and Stream. The
    // accented letter takes two bytes in UTF-8, so a text length counted in characters (5) instead
    // of bytes (6) would not survive the round trip.
    std::vector<Value> args{Value(true),
                            Value(std::int32_t(-7)),
                            Value(2.5f),
                            Value("héllo"),
                            Value(std::vector<std::int32_t>{1, 2, 3}),
                            Value(Vector3{1, 2, 3}),
                            Value(Quaternion{0, 0.7071f, 0, 0.7071f})};
    return {Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "ann"},
            Welcome{},
            Refused{.code = RefusalCode::GameVersion, .reason = "version"},
            JoinRandom{},
            JoinRandomFailed{.code = RefusalCode::NoOpenRoom, .reason = "none"},
            CreateRoom{.maxPlayers = 2},
            CreateRoomFailed{.code = RefusalCode::TooManyRooms, .reason = "full"},
            JoinOrCreateRoom{.maxPlayers = 2},
            Joined{.roomId = 3,
                   .roomName = "Room 3",
                   .maxPlayers = 2,
                   .localActor = 2,
                   .masterActor = 1,
                   .players = {{1, "ann"}, {2, "bob"}}},
            PlayerEntered{.roomId = 3, .actor = 2, .nickName = "bob"},
            PlayerLeft{.roomId = 3, .actor = 2, .masterActor = 1},
            LeaveRoom{.roomId = 3},
            LeftRoom{.roomId = 3},
            SetNickName{.nickName = "cat"},
            NickNameChanged{.roomId = 3, .actor = 1, .nickName = "cat"},
            Instantiate{.roomId = 3,
                        .actor = 1,
                        .viewId = 1000001,
                        .templateName = "Knight",
                        .position = {1, 0, -4},
                        .rotation = {0, 1, 0, 0},
                        .group = 0},
            Destroy{.roomId = 3, .actor = 1, .viewId = 1000001},
            InstantiateRefused{
                .roomId = 1, .viewId = 2000001, .code = RefusalCode::TooManyObjects, .reason = "full"},
            CreateCodeRoom{.maxPlayers = 2},
            JoinByCode{.code = "K7QX3M"},
            JoinByCodeFailed{.code = RefusalCode::RoomFull, .reason = "full"},
            FriendCode{.roomId = 3, .code = "K7QX3M"},
            Redirect{.address = "10.0.0.2:47120", .ticket = "0123456789abcdef0123456789abcdef"},
            JoinByTicket{.ticket = "0123456789abcdef0123456789abcdef",
                         .request = TicketRequest::JoinOrCreate,
                         .maxPlayers = 2},
            Rpc{.roomId = 3,
                .actor = 1,
                .target = RpcTarget::MasterClient,
                .viewId = 5,
                .operation = "Hit",
                .args = args},
            LoadScene{.roomId = 3, .actor = 1, .scene = "Lobby"},
            Stream{.roomId = 3, .actor = 1, .updates = {{1000001, args}, {1000002, {}}}}};
}

TEST(NetCodec, EveryMessageKindReadsBackAsWritten) {
    // Messages are compared by encoding the decoded one again: equal bytes mean that each field on
    // the wire was kept. The index check comes first, so a message read back as another kind fails
    // on its own line.
    for (const Message& m : everyKind()) {
        Encoded e = encode(m);
        ASSERT_TRUE(e.error.empty()) << e.error;
        Decoded d = decode(e.bytes);
        ASSERT_TRUE(d.message) << d.error;
        ASSERT_EQ(d.message->index(), m.index());
        EXPECT_EQ(encode(*d.message).bytes, e.bytes);
    }
}

// A decoder that stops early or ignores a tail would accept some of these. The prefixes run from 0
// bytes to one short of the whole, and the last case adds a single zero byte, so only the exact
// length may decode.
TEST(NetCodec, EveryTruncationAndEveryExtraByteIsRefused) {
    for (const Message& m : everyKind()) {
        std::vector<std::uint8_t> bytes = encode(m).bytes;
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decode(std::span(bytes).first(n)).message) << "prefix of " << n << " bytes";
        bytes.push_back(0);
        EXPECT_FALSE(decode(bytes).message);
    }
}

TEST(NetCodec, MalformedFieldsAreRefusedWithAReason) {
    // Builds a call with one raw argument that encode itself would not write. It relies on the
    // arguments being the last field: with none, the message ends in their count, so setting the
    // last byte to 1 and appending a tag with its payload gives a call whose header is valid and
    // whose argument alone is under test.
    auto rpcWith = [](std::vector<std::uint8_t> valueBytes) {
        std::vector<std::uint8_t> b = encode(Rpc{.roomId = 1,
                                                 .actor = 0,
                                                 .target = RpcTarget::All,
                                                 .viewId = 1,
                                                 .operation = "Hit",
                                                 .args = {}})
                                          .bytes;
        b.back() = 1;  // one argument
        b.insert(b.end(), valueBytes.begin(), valueBytes.end());
        return b;
    };
    // The reason is a fragment of the expected error text. It ties each case to the check meant to
    // catch it, so bytes refused for some other cause still fail the test.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Numbers are written low byte first. The text length 2, 0 means 2 bytes, and 0xC3 0x28 is not
    // UTF-8 because 0xC3 needs a continuation byte after it. The Stream count 0x00, 0x10 claims
    // 4096 updates in a message that ends right there. Lengths of 0xFF, 0xFF have no data behind
    // them and must still fail with the limit's text, so the limit has to be tested before the
    // remaining size.
    std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"unknown kind", {200}, "unknown message kind"},
        {"oversized", std::vector<std::uint8_t>(limits::messageBytes + 1, 4), "at most"},
        {"bool of 2", rpcWith({WireValueTag::Bool, 2}), "bool"},
        {"NaN float", rpcWith({WireValueTag::Float, 0x00, 0x00, 0xC0, 0x7F}), "not finite"},
        {"unknown value tag", rpcWith({99}), "unknown value type"},
        {"not UTF-8", rpcWith({WireValueTag::Text, 2, 0, 0xC3, 0x28}), "UTF-8"},
        {"text over limit", rpcWith({WireValueTag::Text, 0xFF, 0xFF}), "at most"},
        {"array over limit", rpcWith({WireValueTag::IntArray, 0xFF, 0xFF}), "at most"},
        {"bad target", {std::uint8_t(MessageKind::Rpc), 1, 0, 0, 0, 0, 0, 0, 0, 9}, "out of range"},
        {"room code over limit",
         {std::uint8_t(MessageKind::JoinByCode), limits::roomCodeBytes + 1, 0},
         "at most"},
        {"refusal code past the last",
         {std::uint8_t(MessageKind::JoinByCodeFailed), std::uint8_t(std::uint8_t(lastRefusalCode) + 1), 0},
         "out of range"},
        {"ticket request past the last",
         {std::uint8_t(MessageKind::JoinByTicket), 0, 0, 3, 0},
         "out of range"},
        {"redirect address too long", {std::uint8_t(MessageKind::Redirect), 0, 1, 0}, "at most"},
        {"list count beyond message",
         {std::uint8_t(MessageKind::Stream), 1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10},
         "longer than the message"},
    };
    for (const Case& c : cases) {
        Decoded d = decode(c.bytes);
        EXPECT_FALSE(d.message) << c.name;
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.name << ": " << d.error;
    }
}

// The values here are legal in a Value but not on the wire: a type without a wire form, a text and
// an array each one past the limit, and a float that is not finite. The limits are taken from the
// code's constants, so the cases follow when those change.
TEST(NetCodec, WriterRefusesWhatTheWireDoesNotCarry) {
    struct Case {
        const char* name;
        Value value;
    };
    std::vector<Case> cases = {{"colour", Value(Color{1, 0, 0, 1})},
                               {"long text", Value(std::string(limits::textBytes + 1, 'x'))},
                               {"long array", Value(std::vector<std::int32_t>(limits::intArrayLength + 1))},
                               {"infinity", Value(std::numeric_limits<float>::infinity())}};
    for (const Case& c : cases) {
        Encoded e = encode(Rpc{.roomId = 1,
                               .actor = 0,
                               .target = RpcTarget::All,
                               .viewId = 1,
                               .operation = "Hit",
                               .args = {c.value}});
        // Both halves matter: the error tells the caller why, and the empty bytes keep a
        // half-written message from being sent.
        EXPECT_FALSE(e.error.empty()) << c.name;
        EXPECT_TRUE(e.bytes.empty()) << c.name;
    }
}

TEST(NetStreamReader, ReadsTypedValuesInOrderAndFlagsAMismatch) {
    std::vector<Value> values{Value(3.5f), Value(Vector3{1, 2, 3}), Value(true), Value(std::int32_t(4))};
    StreamReader good(values);
    EXPECT_EQ(good.readFloat(), 3.5f);
    EXPECT_EQ(good.readVector3(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(good.readBool());
    // The fourth value was stored as the integer 4, and readFloat converts it without raising the
    // error flag.
    EXPECT_EQ(good.readFloat(), 4.0f);  // an int stands for a float
    EXPECT_TRUE(good.ok());

    // The float is read correctly first, so the mismatch falls on the vector in second place. The
    // reader returns a default quaternion, and its error counts values from 1, hence "value 2".
    StreamReader bad(values);
    bad.readFloat();
    EXPECT_EQ(bad.readQuaternion(), Quaternion{});
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("value 2 is vector"), std::string::npos) << bad.error();

    // The span holds only the first value, so the second read runs past the end. That must clear
    // ok() just as a wrong type does.
    StreamReader past(std::span<const Value>(values).first(1));
    past.readFloat();
    past.readFloat();
    EXPECT_FALSE(past.ok());
}

}  // namespace
}  // namespace platform::net
