/*
 * Checks how a client notices that its server has gone quiet: first it reports the link as
 * struggling, then it leaves the room and disconnects. The fixture silences bob's connection on
 * the loopback and counts frames until the expected events appear. The last test kills a real
 * server process and measures wall-clock time, since frames do not drive the transport's clock
 * there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "listening_process.h"
#include "net_rig.h"
#include "test_paths.h"

namespace test {
namespace {

using platform::net::LinkTimeouts;

// The loopback's clock moves 1/60 s a frame, so frames count time exactly here.
class LinkWatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        // Drops what joining reported, so the tests can compare the whole event list exactly.
        bob.events().clear();
    }
    // Frames until `event` is among bob's, or -1.
    int framesUntil(const std::string& event, int limit = 900) {
        // Looks before stepping, so an event already reported gives 0 and frame n means n steps
        // were taken.
        for (int frame = 0; frame <= limit; ++frame) {
            if (std::find_if(bob.events().begin(), bob.events().end(), [&](const std::string& e) {
                    return e.starts_with(event);
                }) != bob.events().end())
                return frame;
            rig.step();
        }
        return -1;
    }

    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
};

TEST_F(LinkWatch, ASilentServerIsReportedStrugglingWithinTwoSecondsAndLostWithinFive) {
    rig.server.silence(1, true);
    int struggling = framesUntil("struggling");
    EXPECT_TRUE(bob.net().linkStruggling());
    // The second count starts where the first stopped, so the two add up to frames since the
    // silence began. An event that never comes gives -1, which the lower bound on struggling and
    // the exact event list catch.
    int lost = struggling + framesUntil("disconnected");
    // At 60 frames a second, 60, 120 and 300 frames are 1, 2 and 5 seconds.
    EXPECT_GT(struggling, 60);
    EXPECT_LE(struggling, 120);
    EXPECT_LE(lost, 300);
    EXPECT_THAT(bob.events(), ::testing::ElementsAre("struggling", "left room",
                                                     ::testing::HasSubstr("disconnected: the connection")));
    EXPECT_FALSE(bob.net().linkStruggling());
    EXPECT_FALSE(bob.net().connected());
}

TEST_F(LinkWatch, ALinkThatComesBackIsReportedHeardAgainAndStays) {
    rig.server.silence(1, true);
    ASSERT_GE(framesUntil("struggling"), 0);
    rig.server.silence(1, false);
    ASSERT_GE(framesUntil("heard again", 2), 0);
    // Ten seconds, twice the limit for a lost link, so a countdown left running from the silence
    // would end it here.
    rig.step(600);
    EXPECT_THAT(bob.events(), ::testing::ElementsAre("struggling", "heard again"));
    EXPECT_TRUE(bob.net().inRoom());
}

TEST_F(LinkWatch, TimeoutsAreSettingsAndNonsenseIsRefused) {
    struct Case {
        LinkTimeouts timeouts;
        bool taken;
    };
    // Struggling must be above zero and come before lost, and lost has an upper limit that 100 s
    // exceeds.
    std::vector<Case> cases = {
        {{.struggling = 0.5, .lost = 1.0}, true},
        {{.struggling = 2.0, .lost = 1.0}, false},
        {{.struggling = 0.0, .lost = 1.0}, false},
        {{.struggling = 1.0, .lost = 100.0}, false},
    };
    for (const Case& c : cases) {
        // Accepted timeouts carry over to the next case, so the value to fall back on is read
        // again each time.
        LinkTimeouts before = bob.net().linkTimeouts();
        bob.net().setLinkTimeouts(c.timeouts);
        EXPECT_EQ(bob.net().linkTimeouts().lost, c.taken ? c.timeouts.lost : before.lost);
    }
    bob.net().setLinkTimeouts({.struggling = 0.5, .lost = 1.0});
    rig.server.silence(1, true);
    int struggling = framesUntil("struggling");
    // Half a second is 30 frames and one second is 60, each with one frame to spare.
    EXPECT_LE(struggling, 31);
    EXPECT_LE(struggling + framesUntil("disconnected"), 61);
}

// A server process that dies without a word: only the silence tells, and ENet's clock is real.
TEST(LinkWatchOverEnet, AKilledServerIsReportedStrugglingAndThenLost) {
    // Port 0 lets the system pick a free port, so the device has to take the address from the
    // running process.
    ListeningProcess server(RAMPARTS_SERVER, {"--port", "0", "--bind", "127.0.0.1"});
    ASSERT_FALSE(server.address().empty());
    NetContent content;
    Device ann = makeDevice(netOptions(content.root, server.address()), "ann");
    auto stepUntil = [&](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            ann.app->tick(1.0 / 60.0);
            // Real time has to pass for ENet; ticks alone only move the App's clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more, so a condition met by the last tick before the deadline still counts.
        return done();
    };
    ann.net().connect("1");
    ASSERT_TRUE(stepUntil([&] { return ann.net().connected(); }));
    ann.net().createRoom({.maxPlayers = 2});
    ASSERT_TRUE(stepUntil([&] { return ann.net().inRoom(); }));
    ann.events().clear();

    // SIGKILL cannot be caught, so the server has no chance to say goodbye.
    server.signal(SIGKILL);
    auto killedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil([&] { return !ann.net().connected(); }));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killedAt).count();
    RecordProperty("seconds_until_lost", std::to_string(seconds));
    EXPECT_THAT(ann.events(), ::testing::ElementsAre("struggling", "left room",
                                                     ::testing::HasSubstr("disconnected: the connection")));
    // The watch's 4.5 s with room for a busy machine, well short of the transport's old ten.
    EXPECT_LT(seconds, 7.0);
}

}  // namespace
}  // namespace test
