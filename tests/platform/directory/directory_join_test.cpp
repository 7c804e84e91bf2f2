#include <gtest/gtest.h>

#include <map>
#include <random>

#include "directory_rig.h"
#include "platform/net/join_ticket.h"
#include "wire_client.h"

namespace test {
namespace {

using namespace platform::net;

// How long a player waits for a join before the game would give up on it.
constexpr auto joinTimeout = std::chrono::seconds(20);

TEST(DirectoryJoin, TwoHundredPlayersJoiningAtOnceAcrossTwoNodesFillAHundredRoomsOfTwo) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    std::vector<std::unique_ptr<ListeningProcess>> nodes;
    for (int i = 0; i < 2; ++i) {
        nodes.push_back(rig.node());
        ASSERT_FALSE(nodes.back()->address().empty());
    }
    std::mt19937 pick(24);
    std::vector<std::unique_ptr<WireClient>> players;
    for (int i = 0; i < 200; ++i)
        players.push_back(
            std::make_unique<WireClient>(nodes[pick() % nodes.size()]->address(), "p" + std::to_string(i)));
    auto pollAll = [&] {
        for (auto& p : players) p->poll();
    };
    ASSERT_TRUE(waitFor(pollAll, [&] {
        return std::all_of(players.begin(), players.end(), [](auto& p) { return p->welcomed(); });
    }));

    auto asked = std::chrono::steady_clock::now();
    for (auto& p : players) p->joinOrCreate(2);
    bool allJoined = waitFor(
        pollAll,
        [&] {
            return std::all_of(players.begin(), players.end(),
                               [](auto& p) { return p->joined().has_value(); });
        },
        joinTimeout);
    RecordProperty(
        "join_seconds",
        std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count()));
    ASSERT_TRUE(allJoined);

    std::map<std::pair<std::string, std::uint32_t>, int> seated;
    for (auto& p : players) ++seated[{p->address(), p->joined()->roomId}];
    EXPECT_EQ(seated.size(), 100u);
    for (auto& [room, count] : seated) EXPECT_EQ(count, 2) << room.first << " room " << room.second;

    std::vector<ListedRoom> listed = rig.rooms();
    EXPECT_EQ(listed.size(), 100u);
    for (const ListedRoom& r : listed) {
        EXPECT_EQ(r.players, 2);
        EXPECT_FALSE(r.open);
    }
}

TEST(DirectoryJoin, AJoinTicketAdmitsOnePlayerOnceOnItsOwnNode) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    auto host = rig.node();
    auto other = rig.node();
    WireClient ann(host->address(), "ann");
    ASSERT_TRUE(welcome(ann));
    ann.joinOrCreate(3);
    ASSERT_TRUE(pollUntil(ann, [&] { return ann.joined().has_value(); }));

    WireClient bob(other->address(), "bob");
    bob.followRedirects = false;
    ASSERT_TRUE(welcome(bob));
    bob.joinRandom();
    ASSERT_TRUE(pollUntil(bob, [&] { return bob.last<Redirect>() != nullptr; }));
    Redirect sent = *bob.last<Redirect>();
    EXPECT_EQ(sent.address, host->address());
    EXPECT_TRUE(JoinTicket::isValid(sent.ticket));

    struct Case {
        const char* name;
        std::string address;
        std::string ticket;
        // Joined, or refused with this code.
        std::optional<RefusalCode> refused;
    };
    std::vector<Case> cases{
        {"a good ticket on another node", other->address(), sent.ticket, RefusalCode::BadTicket},
        {"a good ticket on its node", host->address(), sent.ticket, std::nullopt},
        {"the same ticket again", host->address(), sent.ticket, RefusalCode::BadTicket},
        {"a made-up ticket", host->address(), JoinTicket::generate(), RefusalCode::BadTicket},
        {"no ticket at all", host->address(), "let me in", RefusalCode::BadRequest},
    };
    // Each stays connected, in the room or not, until the count is read.
    std::vector<std::unique_ptr<WireClient>> holders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireClient& holder = *holders.emplace_back(std::make_unique<WireClient>(c.address, "holder"));
        ASSERT_TRUE(welcome(holder));
        holder.send(JoinByTicket{.ticket = c.ticket, .request = TicketRequest::JoinRandom, .maxPlayers = 0});
        ASSERT_TRUE(waitFor(
            [&] { holder.poll(); },
            [&] { return holder.joined().has_value() || holder.last<JoinRandomFailed>() != nullptr; }));
        if (!c.refused) {
            ASSERT_TRUE(holder.joined().has_value());
            EXPECT_EQ(holder.joined()->roomId, ann.joined()->roomId);
            EXPECT_EQ(holder.joined()->players.size(), 2u);
        } else {
            ASSERT_NE(holder.last<JoinRandomFailed>(), nullptr);
            EXPECT_EQ(holder.last<JoinRandomFailed>()->code, *c.refused);
        }
    }
    std::vector<ListedRoom> listed = rig.rooms();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].players, 2);
}

TEST(DirectoryJoin, AFriendsCodeFromAnyNodeLeadsToItsRoom) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    auto host = rig.node();
    auto other = rig.node();
    WireClient ann(host->address(), "ann");
    ASSERT_TRUE(welcome(ann));
    ann.send(CreateCodeRoom{.maxPlayers = 2});
    ASSERT_TRUE(pollUntil(ann, [&] { return ann.last<FriendCode>() != nullptr; }));
    std::string code = ann.last<FriendCode>()->code;

    WireClient bob(other->address(), "bob");
    WireClient cat(other->address(), "cat");
    ASSERT_TRUE(waitFor(
        [&] {
            bob.poll();
            cat.poll();
        },
        [&] { return bob.welcomed() && cat.welcomed(); }));
    // A random join never lands in a room for a friend.
    cat.joinRandom();
    ASSERT_TRUE(pollUntil(cat, [&] { return cat.last<JoinRandomFailed>() != nullptr; }));
    bob.joinByCode(code);
    ASSERT_TRUE(waitFor(
        [&] {
            bob.poll();
            ann.poll();
        },
        [&] { return bob.joined().has_value(); }));
    EXPECT_EQ(bob.address(), host->address());
    EXPECT_EQ(bob.joined()->roomId, ann.joined()->roomId);
    // Full now, so the code has ended on every node.
    cat.joinByCode(code);
    ASSERT_TRUE(pollUntil(cat, [&] { return cat.last<JoinByCodeFailed>() != nullptr; }));
    EXPECT_EQ(cat.last<JoinByCodeFailed>()->code, RefusalCode::RoomFull);
}

}  // namespace
}  // namespace test
