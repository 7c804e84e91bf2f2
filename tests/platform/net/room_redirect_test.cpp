/*
 * Checks what a device does when the server answers a join by pointing it to another address. A
 * redirector installed on bob notes that it was called and hands back a new connection to the
 * rig's server, so following a redirect shows as that note and a second connection. The first test
 * follows a good redirect; the second runs through redirects that must leave bob on his first
 * connection.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"
#include "platform/net/join_ticket.h"

namespace test {
namespace {

using namespace platform::net;
using ::testing::Contains;
using ::testing::HasSubstr;

// Looks for the text anywhere in a line, so callers can give just its telling part.
bool logged(Device& d, const std::string& text) {
    for (const auto& line : d.app->log().lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A redirect names another node; here every connection reaches the one loopback server, which has
// no directory and so takes no ticket: what the device does with the redirect is what is seen.
TEST(RoomRedirect, AJoinIsFollowedToTheNamedNodeWithItsTicket) {
    NetRig rig;
    Device& bob = rig.add("bob");
    std::vector<std::string> followed;
    bob.net().setRedirector([&](const ServerAddress& a) {
        followed.push_back(a.toString());
        return rig.server.connect();
    });
    bob.net().connect("1");
    ASSERT_TRUE(rig.stepUntil([&] { return bob.net().connected(); }));
    bob.net().joinRandomRoom();
    // Sent without a step after joinRandomRoom, so it finds bob still joining. Client 0 is his
    // first connection.
    rig.server.sendToClient(
        0, encode(Redirect{.address = "10.0.0.2:47121", .ticket = JoinTicket::generate()}).bytes);
    ASSERT_TRUE(rig.stepUntil([&] { return bob.net().state() == ClientState::ConnectedToMaster; }));
    EXPECT_EQ(followed, std::vector<std::string>{"10.0.0.2:47121"});
    // The original connection and the one the redirector opened.
    EXPECT_EQ(rig.server.connectionCount(), 2);
    // The second node refused the ticket, and the game heard the random join fail, nothing more.
    EXPECT_THAT(bob.events(), ::testing::ElementsAre("connected", "join random failed"));
    EXPECT_THAT(rig.server.log().lines(),
                Contains(HasSubstr("JoinByTicket on a server without a room directory")));
}

TEST(RoomRedirect, ARedirectThatCannotBeFollowedEndsTheJoinAndIsLogged) {
    struct Case {
        const char* name;
        bool joining;
        Redirect redirect;
        const char* log;
    };
    const Case cases[] = {
        {"not joining",
         false,
         {"10.0.0.2:47121", JoinTicket::generate()},
         "Redirect when not joining a room"},
        {"no port", true, {"10.0.0.2", JoinTicket::generate()}, "Redirect to a bad address"},
        {"bad ticket", true, {"10.0.0.2:47121", "let me in"}, "Redirect with a malformed join ticket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps bob client 0 and his events and log free of earlier cases.
        NetRig rig;
        Device& bob = rig.add("bob");
        bool followed = false;
        bob.net().setRedirector([&](const ServerAddress&) {
            followed = true;
            return rig.server.connect();
        });
        bob.net().connect("1");
        ASSERT_TRUE(rig.stepUntil([&] { return bob.net().connected(); }));
        if (c.joining) bob.net().joinRandomRoom();
        rig.server.sendToClient(0, encode(c.redirect).bytes);
        rig.step(5);
        EXPECT_TRUE(logged(bob, c.log));
        // The redirector must not even be called: each of these is turned down before a connection
        // is asked for.
        EXPECT_FALSE(followed);
        EXPECT_EQ(bob.net().state(), ClientState::ConnectedToMaster);
        // A join under way has to end with its failure event; without one, the redirect adds no
        // event and "connected" stays the last.
        EXPECT_EQ(bob.events().back(), c.joining ? "join random failed" : "connected");
    }
}

}  // namespace
}  // namespace test
