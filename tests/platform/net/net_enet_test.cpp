/*
 * Plays the network client over real sockets, against a server started as a child process and
 * against the one reached when no address is configured. Each device is a whole App ticked by the
 * test's own thread, so nothing advances unless stepUntil runs, and each request is followed by a
 * wait for its visible effect. ServerProcess learns the port from the server's first output line,
 * which also tells the test that the server is ready.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "net_rig.h"
#include "test_paths.h"

namespace test {
namespace {

using platform::Value;
using platform::net::NetworkView;
using platform::net::RpcTarget;
using ::testing::ElementsAre;

// A real ramparts-server process on a free port of 127.0.0.1, stopped with the test.
class ServerProcess {
public:
    // Leaves address empty when the executable is missing, the pipe or fork fails, or the first
    // line is not the expected one; the test checks that instead of catching an exception. Port 0
    // lets the system pick a free port, so parallel runs do not collide.
    ServerProcess() {
        std::filesystem::path game = RAMPARTS_EXECUTABLE;
        // The server is looked for in a sibling of the game's own build directory.
        path = game.parent_path().parent_path() / "ramparts-server" / "ramparts-server";
        int out[2];
        if (!std::filesystem::exists(path) || pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(path.c_str(), path.c_str(), "--port", "0", "--bind", "127.0.0.1",
                  static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit ends the child at once, without running the exit
            // handlers and buffered output it inherited from the test program.
            _exit(127);
        }
        // The parent must drop its copy of the write end. Otherwise read would not see the end of
        // the pipe when the child dies early, and the loop below would block for good.
        close(out[1]);
        // The server prints "ramparts-server listening on 127.0.0.1:PORT" once it is bound.
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        // The port is what follows the last colon, so a line ending in ":54321" gives port 54321.
        auto colon = line.rfind(':');
        if (line.find("listening on") != std::string::npos && colon != std::string::npos)
            address = "127.0.0.1:" + line.substr(colon + 1);
    }
    ~ServerProcess() {
        // Without a child pid is -1, and kill(-1, ...) would signal every process the user is
        // allowed to signal.
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        // Waiting reaps the child, so no zombie is left and the server has ended before the test
        // goes on.
        waitpid(pid, &status, 0);
    }

    std::filesystem::path path;
    std::string address;
    pid_t pid = -1;
};

// Real sockets need real time: frames are stepped with a short sleep, up to a generous deadline.
bool stepUntil(std::vector<Device*> devices, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A round advances game time by 1/60 s but sleeps only about 2 ms, so game time can run faster
    // than the clock. All devices are ticked even when only one is awaited, because the other may
    // have to answer.
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        for (Device* d : devices) d->app->tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last round may have met the condition just as the deadline passed.
    return done();
}

TEST(NetEnet, TwoDevicesPlayThroughARealServerProcess) {
    ServerProcess server;
    ASSERT_FALSE(server.address.empty()) << "could not start " << server.path;
    NetContent content;
    Device ann = makeDevice(netOptions(content.root, server.address), "ann");
    Device bob = makeDevice(netOptions(content.root, server.address), "bob");
    std::vector<Device*> both{&ann, &bob};
    ann.net().setSceneSync(true);
    bob.net().setSceneSync(true);

    ann.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().connected(); }));
    ann.net().joinRandomRoom();
    // No room exists yet, so the random join has to fail. Two events are awaited: "connected" and
    // that failure.
    ASSERT_TRUE(stepUntil(both, [&] { return ann.events().size() == 2; }));
    ann.net().createRoom({.maxPlayers = 2});
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().inRoom(); }));
    EXPECT_THAT(ann.events(), ElementsAre("connected", "join random failed", "created", "joined"));
    ann.net().loadScene("Arena");
    ASSERT_TRUE(stepUntil(both, [&] { return ann.app->scene().name() == "Arena"; }));
    // The token is created before bob connects, so he can know it only from what he is sent on
    // joining. The view id is the same on both devices and serves to find his copy.
    auto token = ann.net().instantiate("Token", {4, 0, 0}, {});
    int id = token->getComponent<NetworkView>()->id();

    bob.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return bob.net().connected(); }));
    bob.net().joinRandomRoom();
    ASSERT_TRUE(stepUntil(both, [&] { return bob.probe(id) != nullptr && ann.net().playerCount() == 2; }));
    EXPECT_EQ(bob.app->scene().name(), "Arena");
    EXPECT_FALSE(bob.net().isMasterClient());

    for (int i = 1; i <= 3; ++i) ann.net().findView(id)->rpc("Hit", RpcTarget::All, {Value(i)});
    ann.probe(id)->outgoing = {Value(2.5f), Value(platform::Vector3{1, 2, 3})};
    ASSERT_TRUE(stepUntil(
        both, [&] { return bob.probe(id)->events.size() == 3 && !bob.probe(id)->incoming.empty(); }));
    EXPECT_THAT(bob.probe(id)->events, ElementsAre("Hit 1", "Hit 2", "Hit 3"));
    EXPECT_EQ(bob.probe(id)->incoming[0],
              (std::vector<Value>{Value(2.5f), Value(platform::Vector3{1, 2, 3})}));

    // Leaving the room keeps ann's connection to the server. Bob is left alone, becomes master and
    // loses the token ann had created.
    ann.net().leaveRoom();
    ASSERT_TRUE(stepUntil(both, [&] {
        return bob.net().playerCount() == 1 &&
               ann.net().state() == platform::net::ClientState::ConnectedToMaster;
    }));
    bob.app->tick(1.0 / 60.0);
    EXPECT_EQ(bob.net().findView(id), nullptr);
    EXPECT_EQ(bob.events().back(), "master bob");
    EXPECT_EQ(ann.events().back(), "left room");
}

// No server address is given and no server process is started, so the two devices have to reach a
// common server by themselves. Both connect before either is ticked, which also exercises the
// start-up race.
TEST(NetEmbeddedServer, TwoCopiesOnOneMachineFindEachOtherWithNoSetUp) {
    NetContent content;
    Device ann = makeDevice(netOptions(content.root), "ann");
    Device bob = makeDevice(netOptions(content.root), "bob");
    std::vector<Device*> both{&ann, &bob};
    ann.net().connect("1");
    bob.net().connect("1");
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().connected() && bob.net().connected(); }))
        << "is port 47120 of 127.0.0.1 held by something other than a room server?";
    ann.net().createRoom({.maxPlayers = 2});
    ASSERT_TRUE(stepUntil(both, [&] { return ann.net().inRoom(); }));
    bob.net().joinRandomRoom();
    ASSERT_TRUE(stepUntil(both, [&] { return bob.net().inRoom() && ann.net().playerCount() == 2; }));
    EXPECT_EQ(bob.net().nextPlayer()->nickName, "ann");
}

}  // namespace
}  // namespace test
