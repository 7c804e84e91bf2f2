/*
 * Runs one ServerCore against a directory that answers only when the test says so, to see what the
 * node does while an answer is outstanding. A test sends encoded messages through say(); the core
 * then calls ScriptedDirectory, which notes the call as text and parks the callback. answer(), or
 * a direct call on a parked code room, runs that callback, and whatever the core sends lands
 * decoded in Outbox. Tests compare the order of the noted calls with the last message a peer
 * heard. An answer can only be given after the message that makes the core ask for it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/net/join_ticket.h"
#include "platform/net/message_codec.h"
#include "platform/net/room_directory.h"
#include "platform/net/server_core.h"

namespace test {
namespace {

using namespace platform::net;
using ::testing::ElementsAre;

// The directory's answers are given by the test, when it chooses: what happens meanwhile is the point.
class ScriptedDirectory final : public RoomDirectory {
public:
    std::vector<std::string> calls;
    std::vector<ClaimDone> claims;
    std::vector<TicketDone> tickets;
    // What available() reports; when false the core is expected to place players without asking.
    bool reachable = true;

    void poll() override {}
    bool available() const override { return reachable; }
    void claimRandom(std::optional<DirectoryRoom> create, ClaimDone done) override {
        // The id noted here is the one the node offers for a new room, so the journal shows which
        // number it drew even when the directory then seats the player elsewhere.
        calls.push_back(create ? "claim random, else create " + std::to_string(create->id) : "claim random");
        claims.push_back(std::move(done));
    }
    void claimCode(const std::string& code, ClaimDone done) override {
        calls.push_back("claim code " + code);
        claims.push_back(std::move(done));
    }
    // The code is kept beside its callback, so a test can see which code was drawn before
    // accepting or refusing it.
    std::vector<std::pair<std::string, CodeDone>> codeRooms;
    void registerCodeRoom(const DirectoryRoom&, const std::string& code, double, CodeDone done) override {
        calls.push_back("register code room");
        codeRooms.emplace_back(code, std::move(done));
    }
    void useTicket(const std::string&, TicketDone done) override {
        calls.push_back("use ticket");
        tickets.push_back(std::move(done));
    }
    void roomCreated(const DirectoryRoom& r) override { calls.push_back("created " + std::to_string(r.id)); }
    void playersChanged(std::uint32_t id, int delta) override {
        calls.push_back("room " + std::to_string(id) + " players " + std::to_string(delta));
    }
    void roomClosed(std::uint32_t id) override { calls.push_back("closed " + std::to_string(id)); }
    void codeEnded(const std::string& code, RefusalCode, double) override {
        calls.push_back("code ended " + code);
    }
    void renew(std::vector<DirectoryRoom>) override {}
    // Some thirty years between renewals, so none is expected during a test; renew() leaves no
    // trace in the journal in any case.
    double renewSeconds() const override { return 1e9; }
};

// The defaults suit answers about rooms on this node; only an answer of Elsewhere is given an
// address and a ticket here.
DirectoryClaim claim(DirectoryClaim::Outcome outcome, std::uint32_t roomId, std::string address = {},
                     std::string ticket = {}) {
    DirectoryClaim c;
    c.outcome = outcome;
    c.roomId = roomId;
    c.address = std::move(address);
    c.ticket = std::move(ticket);
    return c;
}

class Outbox final : public ServerOutput {
public:
    std::map<PeerId, std::vector<Message>> heard;
    void send(PeerId peer, std::span<const std::uint8_t> bytes, Channel) override {
        // Bytes that do not decode are dropped, so a garbled message shows up as last() finding
        // nothing.
        if (Decoded d = decode(bytes); d.message) heard[peer].push_back(*d.message);
    }
    void disconnect(PeerId) override {}
    // Searches from the newest message back and returns null if the peer has heard no T. The
    // pointer leads into the peer's vector, so a later send to that peer may invalidate it.
    template <class T>
    const T* last(PeerId peer) {
        for (auto it = heard[peer].rbegin(); it != heard[peer].rend(); ++it)
            if (const T* m = std::get_if<T>(&*it)) return m;
        return nullptr;
    }
};

class ServerDirectory : public ::testing::Test {
protected:
    ServerDirectory()
        : core(
              ServerSettings{}, out, [this](std::string_view l) { log.emplace_back(l); }, {}, &directory) {}
    void say(PeerId peer, const Message& m) { core.received(peer, encode(m).bytes); }
    void hello(PeerId peer) {
        core.connected(peer);
        say(peer,
            Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "p" + std::to_string(peer)});
    }
    // The list is emptied before the callback runs, because the callback may make the core claim
    // again and push onto the same list. Without a waiting claim at(0) throws and the test fails.
    void answer(DirectoryClaim c) { std::exchange(directory.claims, {}).at(0)(c); }

    // These three are declared before core, so they exist when it is handed references to them and
    // are still there when it is destroyed.
    ScriptedDirectory directory;
    Outbox out;
    std::vector<std::string> log;
    ServerCore core;
};

// Peer 2's claim offers room 2, but the answer puts it in room 1, and the node has to follow the
// answer rather than its own offer.
TEST_F(ServerDirectory, TwoPlayersAskingOnOneNodeAreSeatedByTheDirectoryNotByTheNode) {
    hello(1);
    hello(2);
    say(1, JoinOrCreateRoom{.maxPlayers = 2});
    answer(claim(DirectoryClaim::Outcome::Created, 1));
    say(2, JoinOrCreateRoom{.maxPlayers = 2});
    answer(claim(DirectoryClaim::Outcome::Here, 1));
    ASSERT_NE(out.last<Joined>(2), nullptr);
    EXPECT_EQ(out.last<Joined>(2)->roomId, 1u);
    // The directory counted both seats itself; the node told it of nothing.
    EXPECT_THAT(directory.calls, ElementsAre("claim random, else create 1", "claim random, else create 2"));
    // Departures are the node's to report. The first leaves one player behind and gives "players
    // -1"; the second empties the room, which is reported as closed with no further -1.
    core.disconnected(2);
    core.disconnected(1);
    EXPECT_THAT(directory.calls, ElementsAre("claim random, else create 1", "claim random, else create 2",
                                             "room 1 players -1", "closed 1"));
}

// The directory has already counted the seat or registered the room when its answer arrives, so a
// node with nobody to seat has to undo exactly that: one player fewer for a seat, a closed room
// for a new one.
TEST_F(ServerDirectory, WhatTheDirectoryGaveAJoinerWhoLeftMeanwhileIsGivenBack) {
    struct Case {
        const char* name;
        DirectoryClaim claim;
        const char* givenBack;
    };
    const Case cases[] = {
        {"a seat here", claim(DirectoryClaim::Outcome::Here, 1), "room 1 players -1"},
        {"a room made for it", claim(DirectoryClaim::Outcome::Created, 2), "closed 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One core serves both cases, so the journal is cleared to keep back() from finding the
        // previous case's entry. The claim sent below refills it before back() is read.
        directory.calls.clear();
        hello(10);
        say(10, JoinOrCreateRoom{.maxPlayers = 2});
        core.disconnected(10);
        answer(c.claim);
        EXPECT_EQ(directory.calls.back(), c.givenBack);
        EXPECT_EQ(core.roomCount(), 0u);
    }
}

TEST_F(ServerDirectory, ASeatGoneOnArrivalIsAskedForAgainAndAnotherJoinMeanwhileIsAFault) {
    hello(1);
    say(1, JoinRandom{});
    // Asking again before the answer is a fault; no second claim goes out.
    say(1, JoinRandom{});
    EXPECT_EQ(directory.claims.size(), 1u);
    EXPECT_THAT(log.back(), ::testing::HasSubstr("JoinRandom while another join is under way"));
    // A seat in a room this node no longer holds: given back, and the join asked for once more.
    answer(claim(DirectoryClaim::Outcome::Here, 9));
    EXPECT_THAT(directory.calls, ElementsAre("claim random", "room 9 players -1", "claim random"));
    // The repeated claim was parked while the first answer was still running, so it is now the one
    // at index 0. An answer of Elsewhere becomes a Redirect to the other node's address.
    answer(claim(DirectoryClaim::Outcome::Elsewhere, 3, "10.0.0.2:47120", JoinTicket::generate()));
    ASSERT_NE(out.last<Redirect>(1), nullptr);
    EXPECT_EQ(out.last<Redirect>(1)->address, "10.0.0.2:47120");
}

TEST_F(ServerDirectory, ACodeAnotherNodeHoldsIsDrawnAgain) {
    hello(1);
    say(1, CreateCodeRoom{.maxPlayers = 2});
    ASSERT_EQ(directory.codeRooms.size(), 1u);
    // Copied, since the next line empties the list the string lives in.
    std::string taken = directory.codeRooms[0].first;
    // Refusing the code makes the core draw another inside this very call, so the new registration
    // is already waiting afterwards. Taking the list out first keeps it apart from the one being
    // answered.
    std::exchange(directory.codeRooms, {})[0].second(false, "");
    ASSERT_EQ(directory.codeRooms.size(), 1u);
    std::string drawn = directory.codeRooms[0].first;
    EXPECT_NE(drawn, taken);
    // The player hears no code until the directory has accepted one; otherwise it could pass on a
    // code that leads to another node's room.
    EXPECT_EQ(out.last<FriendCode>(1), nullptr);
    std::exchange(directory.codeRooms, {})[0].second(true, "");
    ASSERT_NE(out.last<FriendCode>(1), nullptr);
    EXPECT_EQ(out.last<FriendCode>(1)->code, drawn);
    EXPECT_EQ(core.openCodeCount(), 1u);
}

// Peer 1 gets a new room for two and peer 2 its last seat, both from what the node knows itself.
// Peer 3 finds no seat here, and the refusal names the absent directory as the reason.
TEST_F(ServerDirectory, WithTheDirectoryAwayTheNodePlacesWhatItCanAndRefusesTheRest) {
    directory.reachable = false;
    hello(1);
    hello(2);
    hello(3);
    say(1, JoinOrCreateRoom{.maxPlayers = 2});
    ASSERT_NE(out.last<Joined>(1), nullptr);
    say(2, JoinRandom{});
    ASSERT_NE(out.last<Joined>(2), nullptr);
    EXPECT_EQ(out.last<Joined>(2)->roomId, out.last<Joined>(1)->roomId);
    say(3, JoinRandom{});
    ASSERT_NE(out.last<JoinRandomFailed>(3), nullptr);
    EXPECT_EQ(out.last<JoinRandomFailed>(3)->code, RefusalCode::DirectoryUnavailable);
    EXPECT_TRUE(directory.claims.empty());
}

}  // namespace
}  // namespace test
