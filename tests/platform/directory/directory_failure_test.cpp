#include <gtest/gtest.h>
#include <signal.h>

#include "directory_rig.h"
#include "wire_client.h"

namespace test {
namespace {

using namespace platform::net;

void pollAll(std::vector<WireClient*> clients) {
    for (WireClient* c : clients) c->poll();
}

TEST(DirectoryFailure, RoomsOfANodeThatDiesLeaveTheDirectoryWithinTheirTimeToLive) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    constexpr double ttl = 1;
    auto doomed = rig.node(ttl);
    auto survivor = rig.node(ttl);
    ASSERT_FALSE(doomed->address().empty());
    ASSERT_FALSE(survivor->address().empty());
    WireClient ann(doomed->address(), "ann");
    ASSERT_TRUE(welcome(ann));
    ann.joinOrCreate(2);
    ASSERT_TRUE(pollUntil(ann, [&] { return ann.joined().has_value(); }));
    ASSERT_EQ(rig.roomsOf(doomed->address()).size(), 1u);

    doomed->signal(SIGKILL);
    auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([] {}, [&] { return rig.roomsOf(doomed->address()).empty(); },
                        std::chrono::duration<double>(ttl + 1)))
        << "the dead node's room is still listed";
    RecordProperty(
        "gone_after_seconds",
        std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count()));

    // Nobody is sent to the dead node: with no room left, the join fails where it was asked.
    WireClient bob(survivor->address(), "bob");
    ASSERT_TRUE(welcome(bob));
    bob.joinRandom();
    ASSERT_TRUE(pollUntil(bob, [&] { return bob.last<JoinRandomFailed>() != nullptr; }));
    EXPECT_EQ(bob.redirects(), 0);
    EXPECT_EQ(bob.last<JoinRandomFailed>()->code, RefusalCode::NoOpenRoom);
}

TEST(DirectoryFailure, ANodeThatIsStoppedTakesItsRoomsOutOfTheDirectoryAsItGoes) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    auto node = rig.node();
    ASSERT_FALSE(node->address().empty());
    WireClient ann(node->address(), "ann");
    ASSERT_TRUE(welcome(ann));
    ann.send(CreateCodeRoom{.maxPlayers = 2});
    ASSERT_TRUE(pollUntil(ann, [&] { return ann.last<FriendCode>() != nullptr; }));
    ASSERT_EQ(rig.rooms().size(), 1u);
    node.reset();  // SIGTERM, and waits for the node to end
    EXPECT_TRUE(rig.rooms().empty());
}

TEST(DirectoryFailure, ANodeThatLosesTheDirectoryServesItsRoomsAndRefusesWhatItCannotPlace) {
    REQUIRE_REDIS();
    DirectoryRig rig;
    ASSERT_TRUE(rig.up());
    auto node = rig.node(1);
    ASSERT_FALSE(node->address().empty());
    WireClient ann(node->address(), "ann");
    WireClient bob(node->address(), "bob");
    std::vector<WireClient*> pair{&ann, &bob};
    ASSERT_TRUE(waitFor([&] { pollAll(pair); }, [&] { return ann.welcomed() && bob.welcomed(); }));
    ann.joinOrCreate(2);
    ASSERT_TRUE(waitFor([&] { pollAll(pair); }, [&] { return ann.joined().has_value(); }));
    bob.joinOrCreate(2);
    ASSERT_TRUE(waitFor([&] { pollAll(pair); }, [&] { return bob.joined().has_value(); }));
    std::uint32_t room = ann.joined()->roomId;
    ASSERT_EQ(bob.joined()->roomId, room);

    rig.redis->kill();

    // The room goes on: calls and streams still pass between its players.
    ann.send(Rpc{.roomId = room,
                 .actor = 0,
                 .target = RpcTarget::Others,
                 .viewId = 1000001,
                 .operation = "Hit",
                 .args = {platform::Value(3)}});
    bob.send(Stream{.roomId = room, .actor = 0, .updates = {{2000001, {platform::Value(1.5f)}}}});
    ASSERT_TRUE(waitFor([&] { pollAll(pair); },
                        [&] { return bob.last<Rpc>() != nullptr && ann.last<Stream>() != nullptr; }));
    EXPECT_EQ(bob.last<Rpc>()->actor, ann.joined()->localActor);
    EXPECT_EQ(ann.last<Stream>()->actor, bob.joined()->localActor);

    // What needs the directory is refused with a reason; a new room can still be made here.
    struct Case {
        const char* name;
        std::function<void(WireClient&)> ask;
        std::function<bool(const WireClient&)> answered;
        std::function<std::pair<RefusalCode, std::string>(const WireClient&)> refusal;
    };
    auto joinRefusal = [](const WireClient& c) {
        return std::pair{c.last<JoinRandomFailed>()->code, c.last<JoinRandomFailed>()->reason};
    };
    std::vector<Case> cases{
        {"random join", [](WireClient& c) { c.joinRandom(); },
         [](const WireClient& c) { return c.last<JoinRandomFailed>() != nullptr; }, joinRefusal},
        {"friend's code", [](WireClient& c) { c.joinByCode("K7QX3M"); },
         [](const WireClient& c) { return c.last<JoinByCodeFailed>() != nullptr; },
         [](const WireClient& c) {
             return std::pair{c.last<JoinByCodeFailed>()->code, c.last<JoinByCodeFailed>()->reason};
         }},
        {"room for a friend", [](WireClient& c) { c.send(CreateCodeRoom{.maxPlayers = 2}); },
         [](const WireClient& c) { return c.last<CreateRoomFailed>() != nullptr; },
         [](const WireClient& c) {
             return std::pair{c.last<CreateRoomFailed>()->code, c.last<CreateRoomFailed>()->reason};
         }},
        {"ticket", [](WireClient& c) { c.send(JoinByTicket{.ticket = std::string(32, 'a')}); },
         [](const WireClient& c) { return c.last<JoinRandomFailed>() != nullptr; }, joinRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireClient cat(node->address(), "cat");
        ASSERT_TRUE(welcome(cat));
        c.ask(cat);
        ASSERT_TRUE(pollUntil(cat, [&] { return c.answered(cat); }));
        auto [code, reason] = c.refusal(cat);
        EXPECT_EQ(code, RefusalCode::DirectoryUnavailable);
        EXPECT_NE(reason.find("directory cannot be reached"), std::string::npos) << reason;
    }
    WireClient dan(node->address(), "dan");
    ASSERT_TRUE(welcome(dan));
    dan.joinOrCreate(2);
    ASSERT_TRUE(pollUntil(dan, [&] { return dan.joined().has_value(); }));
    EXPECT_NE(dan.joined()->roomId, room);
}

}  // namespace
}  // namespace test
