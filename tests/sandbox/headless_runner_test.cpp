/*
 * Starts the game as a separate process and judges it by its exit code, its error text and the
 * JSON dump it leaves. The tests go through the local runGame(), which adds the headless option,
 * and look up objects and component fields in the dump by path. They cover plain runs, scenario
 * input, and the refusal of bad command lines and bad content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/dump_reading.h"
#include "support/game_run.h"

namespace {

using Json = nlohmann::json;

using test::GameRun;

// Runs the game executable as a person would, and reads its dump.
GameRun runGame(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--headless");
    return test::runGame(arguments);
}

// The pointer, like the one from fields(), points into the dump, so the GameRun must outlive it.
// It is null if the path is not found, hence the ASSERT_TRUE before it is used.
const Json* object(const Json& dump, const std::string& path) { return test::findDumpObject(dump, path); }

const Json* fields(const Json& dump, const std::string& path, const std::string& type) {
    const Json* o = object(dump, path);
    return o ? test::findDumpFields(*o, type) : nullptr;
}

std::string scenario(const char* name) { return test::scenarioFile(name); }

// A command line of options without paths, split at blanks.
std::vector<std::string> words(const char* line) {
    // No argument can hold a blank here. "--screen 12" gives two arguments, while "--frames" alone
    // gives one, an option without its value.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

TEST(HeadlessRunner, SandboxRunWritesTheDump) {
    GameRun r = runGame({"--scene", "Sandbox", "--frames", "120"});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.dump["frame"], 120);
    // 120 frames at the default step of 1/60 s make 2 seconds.
    EXPECT_FLOAT_EQ(r.dump["time"].get<float>(), 2.0f);
    EXPECT_EQ(r.dump["scene"], "Sandbox");
    const Json* clock = fields(r.dump, "Clock", "Ticker");
    ASSERT_TRUE(clock);
    EXPECT_EQ((*clock)["frames"], 120);
    const Json* dropper = fields(r.dump, "Dropper", "Dropper");
    ASSERT_TRUE(dropper);
    EXPECT_EQ((*dropper)["crate"], "Crate");
    EXPECT_EQ((*dropper)["dropped"], 3);
    EXPECT_TRUE(object(r.dump, "Dropper/Crate 2"));
    const Json* tower = object(r.dump, "Spinning tower");
    ASSERT_TRUE(tower);
    EXPECT_EQ((*tower)["rotation"].size(), 4u);
    EXPECT_TRUE(r.dump.contains("shared"));
    EXPECT_TRUE(r.dump.contains("preferences"));
    EXPECT_TRUE(r.dump["log"].is_array());
}

TEST(HeadlessRunner, ScenarioEventsApplyBeforeTheirFrame) {
    GameRun r = runGame({"--scene", "Sandbox", "--frames", "60", "--input", scenario("sandbox_events.json")});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const Json* clock = fields(r.dump, "Clock", "Ticker");
    ASSERT_TRUE(clock);
    EXPECT_EQ((*clock)["interval"], 0.25);
    // Reset before frame 30 ran: frames 30 to 59 counted since.
    EXPECT_EQ((*clock)["frames"], 30);
    // Ticks every 0.25 s from 1/60 s on; two of them come after the reset at 0.5 s.
    EXPECT_EQ((*clock)["ticks"], 2);
    // Crates made by the Dropper are its children, so asking for no parent leaves only the one the
    // scenario spawned.
    int spawned = 0;
    for (const auto& o : r.dump["objects"])
        if (o["name"] == "Crate" && o["parent"].is_null()) ++spawned;
    EXPECT_EQ(spawned, 1);
    const Json* flag = fields(r.dump, "Spinning tower/Flag", "MeshRenderer");
    ASSERT_TRUE(flag);
    // The library compares numbers by value, so these integers also match 0.0 and 1.0 in the dump.
    EXPECT_EQ((*flag)["color"], Json::array({0, 0, 1, 1}));
}

// The documented exit codes of the executable.
constexpr int usageError = 2;
// Stands for content that was found faulty or could not be found, such as a missing scene. A
// scenario path that does not exist is a usage error instead, as the cases below show.
constexpr int badContent = 4;

TEST(HeadlessRunner, BadScenarioIsRefusedWithFileEventAndFault) {
    GameRun r = runGame({"--scene", "Sandbox", "--frames", "10", "--input", scenario("bad_event.json")});
    EXPECT_EQ(r.exitCode, badContent);
    // Events count from 0, so this is the second one in the file. The text names file, place and
    // fault in one line.
    EXPECT_NE(r.errors.find("bad_event.json: /events/1/key_down: unknown key \"spacebar\""),
              std::string::npos)
        << r.errors;
}

TEST(HeadlessRunner, BadCommandLinesAreRefusedWithTheUsageCode) {
    // Faults found by the argument library and by the game's own checks alike.
    const char* cases[] = {"--frames -3",
                           "--frames",
                           "--screen 12",
                           "--screen 99999999999x1080",
                           "--screen 1920x1080x",
                           "--scene",
                           "--input /no/such/file.json",
                           "--server nohostport",
                           "--dt nan",
                           "--dt -nan",
                           "--dt inf",
                           "--dt 0",
                           "--speed 0",
                           "--speed nan",
                           "--speed 1000",
                           "--window-position 12",
                           "--window-position 1,2,3",
                           "--window-position a,b",
                           "--no-such-option",
                           "stray"};
    // A new process for each case, with the case in the message, so one failure does not hide the
    // others. "nan" and "inf" matter because common number parsers accept them, and "1920x1080x"
    // because a parser may stop before the last letter.
    for (const char* c : cases) {
        GameRun r = runGame(words(c));
        EXPECT_EQ(r.exitCode, usageError) << c << ": " << r.errors;
        EXPECT_FALSE(r.errors.empty()) << c;
    }
}

TEST(HeadlessRunner, MissingSceneIsBadContent) {
    GameRun missing = runGame({"--scene", "NoSuchScene", "--frames", "1"});
    EXPECT_EQ(missing.exitCode, badContent);
    EXPECT_NE(missing.errors.find("NoSuchScene"), std::string::npos) << missing.errors;
}

TEST(HeadlessRunner, ScenarioEventPastTheLastFrameIsWarned) {
    // With 10 frames, numbered 0 to 9, the event at 5 is applied, and frame 10 is the first one
    // too late. That makes event 1 the boundary case and event 2 the plain one.
    auto file = std::filesystem::temp_directory_path() / "ramparts-late-event.json";
    std::ofstream(file) << R"({ "events": [ { "frame": 5, "key_down": "space" },
                                             { "frame": 10, "key_up": "space" },
                                             { "frame": 50, "scroll": 1 } ] })";
    GameRun r = runGame({"--scene", "Sandbox", "--frames", "10", "--input", file.string()});
    // The process has ended by now and its errors are held in `r`, so the file can go before the
    // checks.
    std::filesystem::remove(file);
    // Late events are only warned of; the run still succeeds.
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors.find("/events/0"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("/events/1: frame 10 lies past the last frame"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("/events/2: frame 50 lies past the last frame"), std::string::npos) << r.errors;
}
