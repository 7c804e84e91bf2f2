// Two headless copies of the game, each with its built-in player, against a real room server: both
// play a whole duel and print their result lines, one victory and one defeat with the kills crossed.
// Across two nodes, each copy connects to a node of its own and the directory brings them together.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "duel_room_server.h"
#include "listening_process.h"
#include "redis_process.h"
#include "support/game_process.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"
#include "test_paths.h"

namespace {

struct Outcome {
    bool found = false, victory = false;
    int kills = 0, lost = 0;
    std::string opponent;
};

Outcome resultIn(const std::string& out) {
    static const std::regex line(
        R"(Duel: (victory|defeat) after \d\d:\d\d, (\d+) kills, (\d+) lost, opponent ([^\n]*))");
    std::smatch m;
    if (!std::regex_search(out, m, line)) return {};
    return {true, m[1] == "victory", std::stoi(m[2]), std::stoi(m[3]), m[4]};
}

struct Case {
    const char* what;
    bool badLink;
    double speed;
    bool twoNodes = false;
};

// Two nodes of one room directory on free ports of 127.0.0.1.
struct TwoNodes {
    ::test::RedisProcess redis;
    std::vector<std::unique_ptr<::test::ListeningProcess>> nodes;
    TwoNodes() {
        if (!redis.running()) return;
        for (int i = 0; i < 2; ++i)
            nodes.push_back(std::make_unique<::test::ListeningProcess>(
                RAMPARTS_SERVER, std::vector<std::string>{"--port", "0", "--bind", "127.0.0.1", "--directory",
                                                          redis.url(), "--advertise", "127.0.0.1"}));
    }
    bool up() const {
        return nodes.size() == 2 && !nodes[0]->address().empty() && !nodes[1]->address().empty();
    }
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class DuelAutoplayProcesses : public ::testing::TestWithParam<Case> {};

TEST_P(DuelAutoplayProcesses, BothFinishWithOneVictoryAndTheKillsCrossed) {
    const Case& c = GetParam();
    if (c.twoNodes && !::test::RedisProcess::installed())
        GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
    std::optional<duel::test::DuelRoomServer> room;
    std::optional<TwoNodes> cluster;
    std::string annAddress, bobAddress;
    if (c.twoNodes) {
        cluster.emplace();
        ASSERT_TRUE(cluster->up()) << "redis-server or a node did not start";
        annAddress = cluster->nodes[0]->address();
        bobAddress = cluster->nodes[1]->address();
    } else {
        room.emplace(c.badLink, 11);
        ASSERT_TRUE(room->problem.empty()) << room->problem;
        annAddress = bobAddress = room->address();
    }
    // Ten minutes of game time (autoplayed duels have lasted up to five and a half), and two for the
    // menus: a player waits there, frame by frame at the wall clock's pace, for the other process to
    // start, which on a busy machine takes seconds.
    const std::string frames = std::to_string(60 * 60 * 10 + 60 * 60 * 2);
    test::ScratchFolder annFolder, bobFolder;
    auto start = [&](const std::string& name, const test::ScratchFolder& folder) {
        const std::string& address = name == "ann" ? annAddress : bobAddress;
        return std::make_unique<test::GameProcess>(
            std::vector<std::string>{"--headless", "--scene", "Duel Menu", "--server", address, "--autoplay",
                                     "--name", name, "--speed", std::to_string(c.speed), "--frames", frames},
            folder);
    };
    auto annProcess = start("ann", annFolder);
    auto bobProcess = start("bob", bobFolder);
    test::GameRun ann = annProcess->finish();
    test::GameRun bob = bobProcess->finish();
    SCOPED_TRACE("ann printed:\n" + ann.out + ann.errors + "\nbob printed:\n" + bob.out + bob.errors);
    ASSERT_EQ(ann.exitCode, 0);
    ASSERT_EQ(bob.exitCode, 0);
    Outcome a = resultIn(ann.out), b = resultIn(bob.out);
    ASSERT_TRUE(a.found && b.found);
    EXPECT_NE(a.victory, b.victory);
    EXPECT_EQ(a.kills, b.lost);
    EXPECT_EQ(a.lost, b.kills);
    EXPECT_EQ(a.opponent, "bob");
    EXPECT_EQ(b.opponent, "ann");
}

// The lossy link runs at the wall clock's own pace, minutes long: opt-in.
std::vector<Case> cases() {
    std::vector<Case> all{{"OverTheServer", false, 8}, {"AcrossTwoNodes", false, 8, true}};
    if (std::getenv("RAMPARTS_LONG_TESTS")) all.push_back({"ThroughALossySlowLink", true, 1});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Duels, DuelAutoplayProcesses, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
