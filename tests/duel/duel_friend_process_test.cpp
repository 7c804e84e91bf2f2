// A duel with a friend between two headless copies of the game and a real room server: ann makes a
// room for a friend, the test reads the code off her log as a friend would off her screen, and
// bob's scenario types it into the friend panel. The two then play to the result.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "duel_process_scenario.h"
#include "duel_room_server.h"
#include "platform/net/room_code.h"
#include "support/dump_reading.h"
#include "support/game_process.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"

namespace {

using nlohmann::json;

// The name submitted, then the friend panel opened.
json nameEvents(const std::string& name) {
    json events = duel::test::nameEvents(name);
    events.push_back({{"frame", 5}, {"click", "Canvas/Main panel/Friend button"}});
    return events;
}

// ann makes the room; as master client her castle falls once the battle has begun.
json annScenario() {
    json events = nameEvents("ann");
    events.push_back({{"frame", 10}, {"click", "Canvas/Friend panel/Create button"}});
    duel::test::addMasterCastleFallAndQuit(events);
    return {{"events", events}};
}

json bobScenario(const std::string& code) {
    json events = nameEvents("bob");
    events.push_back({{"frame", 8},
                      {"set",
                       {{"object", "Canvas/Friend panel/Code input"},
                        {"component", "InputField"},
                        {"field", "text"},
                        {"value", code}}}});
    events.push_back({{"frame", 10}, {"click", "Canvas/Friend panel/Join button"}});
    duel::test::addMasterCastleFallAndQuit(events);  // bob is the client: only his quit applies
    return {{"events", events}};
}

// The code ann's lobby logged, once it is there; empty if it never came within the bound.
std::string codeFromLog(const std::filesystem::path& file) {
    const std::string marker = "Room code for your friend: ";
    for (int tries = 0; tries < 1200; ++tries) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (auto at = line.find(marker); at != std::string::npos)
                return line.substr(at + marker.size(), 6);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

using duel::test::logOf;
using duel::test::textAt;

TEST(DuelFriendProcesses, TheFriendTypesTheCodeFromTheOtherScreenAndTheyPlayToTheResult) {
    duel::test::DuelRoomServer room(false, 7);
    ASSERT_TRUE(room.problem.empty()) << room.problem;
    test::ScratchFolder annFolder, bobFolder;
    auto start = [&](const json& scenario, const test::ScratchFolder& folder) {
        auto file = folder / "scenario.json";
        std::ofstream(file) << scenario.dump(2);
        return std::make_unique<test::GameProcess>(
            std::vector<std::string>{"--headless", "--scene", "Duel Menu", "--server", room.address(),
                                     "--input", file.string(), "--speed", "4", "--frames", "6000"},
            folder);
    };
    auto annProcess = start(annScenario(), annFolder);
    std::string code = codeFromLog(annFolder / "err.txt");
    ASSERT_TRUE(platform::net::RoomCode::isValid(code)) << "code read from ann's log: \"" << code << "\"";
    auto bobProcess = start(bobScenario(code), bobFolder);
    test::GameRun ann = annProcess->finish();
    test::GameRun bob = bobProcess->finish();

    SCOPED_TRACE("ann's log:\n" + logOf(ann) + "bob's log:\n" + logOf(bob));
    ASSERT_EQ(ann.exitCode, 0) << ann.errors;
    ASSERT_EQ(bob.exitCode, 0) << bob.errors;
    EXPECT_EQ(ann.dump["scene"], "Duel Game");
    EXPECT_EQ(bob.dump["scene"], "Duel Game");
    EXPECT_EQ(textAt(ann.dump, "Canvas/Battle result panel/Title"), "DEFEAT");
    EXPECT_EQ(textAt(bob.dump, "Canvas/Battle result panel/Title"), "VICTORY");
    EXPECT_EQ(textAt(ann.dump, "Canvas/Start banner/Enemy player name"), "bob");
    EXPECT_EQ(textAt(bob.dump, "Canvas/Start banner/Enemy player name"), "ann");
}

}  // namespace
