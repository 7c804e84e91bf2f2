/*
 * Covers room codes from their text form to the joins they allow. Plain tests check generating and
 * normalising; a bare server core fed fixed draws shows that a code in use is not given out twice;
 * the remaining tests run whole devices against the rig's server. There a device creates a room
 * and waits until its code arrives, and the tests that go on to join by code compare events,
 * client state and log lines. Expiry and the limit on wrong tries are reached by stepping frames,
 * so each rig's server settings decide how long a test has to step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "net_rig.h"
#include "platform/net/message_codec.h"
#include "platform/net/room_code.h"

namespace test {
namespace {

using platform::net::ClientState;
using platform::net::RoomCode;
using platform::net::ServerSettings;

TEST(RoomCodeText, TheAlphabetHasNoLookAlikesAndCodesUseOnlyIt) {
    // The 36 capitals and digits less 0, 1, I, L and O leave 31.
    EXPECT_EQ(RoomCode::alphabet.size(), 31u);
    for (char c : std::string_view("01OILoil"))
        EXPECT_EQ(RoomCode::alphabet.find(c), std::string_view::npos) << c;
    std::set<char> seen;
    auto random = RoomCode::systemRandom();
    for (int i = 0; i < 2000; ++i) {
        std::string code = RoomCode::generate(random);
        ASSERT_TRUE(RoomCode::isValid(code)) << code;
        seen.insert(code.begin(), code.end());
    }
    // 12,000 draws from 31 characters: every one turns up.
    EXPECT_EQ(seen.size(), RoomCode::alphabet.size());
}

TEST(RoomCodeText, TypedCodesAreRaisedAndSpacedCharactersDropped) {
    struct Case {
        const char* typed;
        const char* code;  // null: refused
    };
    // Spaces and the hyphen are dropped before the length is judged, so " AB-C2 34 " counts as six
    // characters, while ABC23 and ABC2345 are refused for having five and seven. The accented
    // letter is two bytes in UTF-8, which makes that text six bytes long: length alone would let
    // it through. Its literal is split because a 4 straight after \xA9 would be read as part of
    // the hex escape.
    for (const Case& c :
         {Case{"abc234", "ABC234"}, Case{" AB-C2 34 ", "ABC234"}, Case{"ZZ9Z9Z", "ZZ9Z9Z"},
          Case{"ABC23", nullptr}, Case{"ABC2345", nullptr}, Case{"ABCDE0", nullptr}, Case{"ABCDEO", nullptr},
          Case{"ABCDE1", nullptr}, Case{"abcdei", nullptr}, Case{"ABCDEL", nullptr},
          Case{"ABC\xC3\xA9"
               "4",
               nullptr},
          Case{"", nullptr}, Case{"ABC/34", nullptr}}) {
        SCOPED_TRACE(c.typed);
        auto code = RoomCode::normalise(c.typed);
        if (c.code)
            EXPECT_EQ(code, std::optional<std::string>(c.code));
        else
            EXPECT_FALSE(code);
    }
}

// A server core whose random source repeats itself: the second room would get the first's code.
class RepeatingCodes : public ::testing::Test, public platform::net::ServerOutput {
protected:
    // Every message the core sends is decoded, but only a FriendCode is kept; a later one for the
    // same peer replaces the earlier.
    void send(platform::net::PeerId peer, std::span<const std::uint8_t> bytes,
              platform::net::Channel) override {
        auto d = platform::net::decode(bytes);
        if (d.message)
            if (auto* c = std::get_if<platform::net::FriendCode>(&*d.message)) codes[peer] = c->code;
    }
    void disconnect(platform::net::PeerId) override {}

    // Plays a client's side by handing the core its messages directly: connection, greeting, then
    // the request for a room. The test reads codes right after this returns, so it relies on the
    // core answering from within received.
    void createFrom(platform::net::PeerId peer) {
        core.connected(peer);
        core.received(peer,
                      platform::net::encode(platform::net::Hello{.gameVersion = "1", .nickName = "p"}).bytes);
        core.received(peer, platform::net::encode(platform::net::CreateCodeRoom{.maxPlayers = 2}).bytes);
    }

    // Each draw picks the character at that index of the alphabet. The first room takes 0 to 5 and
    // gets 234567; the second draws 0 to 5 again, finds that code in use, and goes on to the six
    // 6s, which give 888888.
    std::vector<std::uint32_t> draws{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6};
    std::size_t next = 0;
    std::map<platform::net::PeerId, std::string> codes;
    // Declared last because it is given this object as its output and a function that reads draws
    // and next: those members must exist before it and outlive it.
    platform::net::ServerCore core{
        ServerSettings{}, *this, {}, [this] { return draws[next++ % draws.size()]; }};
};

TEST_F(RepeatingCodes, ACodeInUseIsDrawnAgain) {
    createFrom(1);
    createFrom(2);
    EXPECT_EQ(codes[1], "234567");
    EXPECT_EQ(codes[2], "888888");
    EXPECT_EQ(core.openCodeCount(), 2u);
}

TEST(RoomCodes, ManyOpenRoomsHaveDistinctCodes) {
    // All 40 devices reach the server from one address, so the limit per address has to lie above
    // 40.
    NetRig rig(ServerSettings{.maxPeersPerAddress = 64});
    std::set<std::string> codes;
    for (int i = 0; i < 40; ++i) {
        Device& d = rig.add("p" + std::to_string(i));
        d.net().connect("1");
        ASSERT_TRUE(rig.stepUntil([&] { return d.net().connected(); }));
        d.net().createCodeRoom({.maxPlayers = 2});
        ASSERT_TRUE(rig.stepUntil([&] { return !d.net().roomCode().empty(); }));
        EXPECT_TRUE(RoomCode::isValid(d.net().roomCode()));
        codes.insert(d.net().roomCode());
    }
    // The set drops duplicates, so 40 entries mean that no two rooms shared a code.
    EXPECT_EQ(codes.size(), 40u);
}

// Three connected devices and a server whose codes live for two seconds. Connecting them in turn
// makes ann, bob and cat the server's clients 0, 1 and 2, the numbers that sendToClient and
// sendFromClient are given below. The members are public because the setUp functions in the
// Refusal values call joinByCode from outside the class.
class FriendRooms : public ::testing::Test {
public:
    void SetUp() override {
        ann = &rig.add("ann");
        bob = &rig.add("bob");
        cat = &rig.add("cat");
        for (Device* d : {ann, bob, cat}) {
            d->net().connect("1");
            ASSERT_TRUE(rig.stepUntil([&] { return d->net().connected(); }));
        }
    }
    // ann's room for a friend, and its code.
    std::string annCreates() {
        EXPECT_TRUE(ann->net().createCodeRoom({.maxPlayers = 2}));
        EXPECT_TRUE(rig.stepUntil([&] { return !ann->net().roomCode().empty(); }));
        return ann->net().roomCode();
    }
    // The events of `d` after it asked to join by `code`.
    std::vector<std::string> joinByCode(Device& d, const std::string& code) {
        // Clearing first leaves only what this attempt causes. A true result from joinRoomByCode
        // means just that the request was accepted; the outcome is known when the state is no
        // longer Joining.
        d.events().clear();
        EXPECT_TRUE(d.net().joinRoomByCode(code));
        rig.stepUntil([&] { return d.net().state() != ClientState::Joining; });
        return d.events();
    }

    // At 60 frames per second a code lasts about 120 frames, which the waits of up to 200 for its
    // end allow for.
    NetRig rig{ServerSettings{.roomCodeSeconds = 2}};
    Device* ann = nullptr;
    Device* bob = nullptr;
    Device* cat = nullptr;
};

TEST_F(FriendRooms, TheFriendJoinsByTheCodeTypedInSmallLettersAndTheCodeEndsOnceTheRoomIsFull) {
    std::string code = annCreates();
    EXPECT_THAT(ann->events(), ::testing::ElementsAre("connected", "created", "joined"));
    // ABC234 becomes "abc 234", so the join has to undo both the space and the small letters.
    std::string typed = code.substr(0, 3) + " " + code.substr(3);
    for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_THAT(joinByCode(*bob, typed), ::testing::ElementsAre("joined"));
    EXPECT_EQ(bob->net().roomId(), ann->net().roomId());
    EXPECT_TRUE(ann->net().isMasterClient());
    // bob took the last of the two places, which ends the code on ann's device and on the server.
    ASSERT_TRUE(rig.stepUntil([&] { return ann->net().roomCode().empty(); }));
    EXPECT_EQ(bob->net().roomCode(), "");
    EXPECT_EQ(rig.server.core().openCodeCount(), 0u);
}

// What a joiner hears for each way a code admits nobody; the joiner stays connected and may try again.
struct Refusal {
    const char* what;
    // Sets the case up from ann's fresh code; returns the code cat then types.
    std::function<std::string(FriendRooms&, NetRig&, Device& ann, Device& bob, const std::string& code)>
        setUp;
    const char* reason;  // {} stands for the code
};

class FriendRoomRefusals : public FriendRooms, public ::testing::WithParamInterface<Refusal> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal; failures then show the case's name instead of raw bytes.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.what; }

TEST_P(FriendRoomRefusals, AreToldWhyAndStayConnected) {
    const Refusal& r = GetParam();
    std::string code = annCreates();
    std::string typed = r.setUp(*this, rig, *ann, *bob, code);
    std::vector<std::string> events = joinByCode(*cat, typed);
    std::string reason = r.reason;
    // The reason quotes the code as typed, which in the Wrong case differs from ann's.
    if (auto at = reason.find("{}"); at != std::string::npos) reason.replace(at, 2, typed);
    EXPECT_THAT(events, ::testing::ElementsAre("join by code failed: " + reason));
    EXPECT_EQ(cat->net().state(), ClientState::ConnectedToMaster);
    EXPECT_FALSE(cat->net().inRoom());
}

// A code one character off ann's.
std::string another(const std::string& code) {
    // Both A and B belong to the alphabet, so the result is still well formed and gets past the
    // format check: A23456 turns into B23456, and K23456 into A23456. The refusal then comes from
    // the server finding no such room.
    std::string other = code;
    other[0] = other[0] == 'A' ? 'B' : 'A';
    return other;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FriendRoomRefusals,
    ::testing::Values(
        Refusal{"Wrong", [](auto&, auto&, auto&, auto&, const std::string& code) { return another(code); },
                "no room has the code {}; check it with your friend"},
        Refusal{"Expired",
                [](auto&, NetRig& rig, Device& ann, auto&, const std::string& code) {
                    EXPECT_TRUE(rig.stepUntil([&] { return ann.net().roomCode().empty(); }, 200));
                    return code;
                },
                "the code {} has expired; ask your friend for a new one"},
        Refusal{"RoomFull",
                [](FriendRooms& f, auto&, auto&, Device& bob, const std::string& code) {
                    EXPECT_THAT(f.joinByCode(bob, code), ::testing::ElementsAre("joined"));
                    return code;
                },
                "the room of code {} is full"},
        Refusal{"RoomClosed",
                [](auto&, NetRig& rig, Device& ann, auto&, const std::string& code) {
                    ann.net().leaveRoom();
                    // Wait until the server has dropped the room; cat's try must not arrive while
                    // it is still open.
                    EXPECT_TRUE(rig.stepUntil([&] { return rig.server.core().roomCount() == 0; }));
                    return code;
                },
                "the room of code {} has closed; ask your friend for a new one"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FriendRooms, ARandomJoinNeverLandsInARoomMadeForACodeEvenOnceTheCodeHasEnded) {
    std::string code = annCreates();
    // ann's room has a free place, so only its being made for a code keeps bob out.
    bob->net().joinRandomRoom();
    rig.step(5);
    EXPECT_THAT(bob->events(), ::testing::ElementsAre("connected", "join random failed"));
    ASSERT_TRUE(rig.stepUntil([&] { return ann->net().roomCode().empty(); }, 200));
    bob->events().clear();
    // The code has ended but ann is still alone in a room for two, so a place is open here as
    // well; bob must get a new room all the same.
    bob->net().joinRandomOrCreateRoom({.maxPlayers = 2});
    ASSERT_TRUE(rig.stepUntil([&] { return bob->net().inRoom(); }));
    EXPECT_THAT(bob->events(), ::testing::ElementsAre("join random failed", "created", "joined"));
    EXPECT_NE(bob->net().roomId(), ann->net().roomId());
    EXPECT_EQ(ann->net().playerCount(), 1);
}

TEST_F(FriendRooms, AMalformedCodeOnTheWireIsAnsweredAndLogged) {
    // The service never sends one; a modified client might.
    rig.server.sendFromClient(2, platform::net::encode(platform::net::JoinByCode{.code = "ab0"}).bytes);
    rig.step(2);
    // cat never asked to join, so it drops the server's answer; this log line is the proof that an
    // answer came.
    EXPECT_TRUE(
        cat->app->log().contains("Network message dropped: JoinByCodeFailed when not joining by code"));
    EXPECT_THAT(rig.server.log().lines(), ::testing::Contains(::testing::HasSubstr(
                                              "JoinByCode with a code that is not six letters and digits")));
    EXPECT_FALSE(cat->net().joinRoomByCode("ab0"));
    EXPECT_TRUE(cat->app->log().contains("Join by code refused: a room code is six letters and digits"));
}

TEST_F(FriendRooms, AFriendCodeForAnotherRoomOrMalformedIsDropped) {
    std::string code = annCreates();
    std::uint32_t room = ann->net().roomId();
    // The first has a well-formed code but another room's id; the second has ann's room id but a
    // 0, which no code contains.
    for (const auto& bad : {platform::net::FriendCode{.roomId = room + 7, .code = "ZZZZZZ"},
                            platform::net::FriendCode{.roomId = room, .code = "ZZ0ZZZ"}})
        rig.server.sendToClient(0, platform::net::encode(bad).bytes);
    rig.step(2);
    EXPECT_EQ(ann->net().roomCode(), code);
    EXPECT_TRUE(ann->app->log().contains("Network message dropped: FriendCode for room " +
                                         std::to_string(room + 7) + ", which this device is not in"));
    EXPECT_TRUE(ann->app->log().contains("Network message dropped: FriendCode with a malformed code"));
}

// Six characters are few enough to try them all; an address that keeps missing is held back.
TEST(FriendRoomGuessing, AnAddressThatTriesTooManyWrongCodesIsRefusedEvenTheRightOneUntilAMinutePasses) {
    NetRig rig(ServerSettings{.wrongCodesPerMinute = 3});
    Device& ann = rig.add("ann");
    Device& eve = rig.add("eve");
    for (Device* d : {&ann, &eve}) {
        d->net().connect("1");
        ASSERT_TRUE(rig.stepUntil([&] { return d->net().connected(); }));
    }
    ann.net().createCodeRoom({.maxPlayers = 2});
    ASSERT_TRUE(rig.stepUntil([&] { return !ann.net().roomCode().empty(); }));
    std::string code = ann.net().roomCode();
    // Returns the last event of one try, or an empty string if nothing was heard before the wait
    // ended.
    auto attempt = [&](const std::string& typed) {
        eve.events().clear();
        eve.net().joinRoomByCode(typed);
        rig.stepUntil([&] { return eve.net().state() != ClientState::Joining; });
        return eve.events().empty() ? std::string() : eve.events().back();
    };
    std::string wrong = code;
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    // These three use up the allowance set by wrongCodesPerMinute.
    for (int i = 0; i < 3; ++i) EXPECT_THAT(attempt(wrong), ::testing::HasSubstr("no room has the code"));
    const std::string held =
        "join by code failed: too many codes that admit nobody were tried from this address; "
        "wait a minute and try again";
    EXPECT_EQ(attempt(code), held);
    // ElementsAre accepts exactly one line: the server logs on reaching the limit, and not again
    // for the refused fourth try.
    EXPECT_THAT(rig.server.log().lines(),
                ::testing::ElementsAre("Address 127.0.0.1 has tried 3 room codes that admit nobody within a "
                                       "minute: its next tries are refused for a while"));
    // Three tries a minute make one per 20 s, and 20 * 60 frames at 60 per second are those 20 s.
    // ann's code must still be live afterwards, so this rig leaves roomCodeSeconds at its default.
    rig.step(20 * 60);  // one try comes back every 20 s
    EXPECT_EQ(attempt(code), "joined");
    EXPECT_EQ(eve.net().roomId(), ann.net().roomId());
}

}  // namespace
}  // namespace test
