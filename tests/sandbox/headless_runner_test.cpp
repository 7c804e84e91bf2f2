#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Json = nlohmann::json;

struct GameRun {
    int exitCode;
    std::string errors;
    Json dump;
};

// Runs the game executable as a person would, and reads its dump.
GameRun runGame(const std::string& arguments) {
    auto dir =
        std::filesystem::temp_directory_path() /
        ("ramparts-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    auto dumpFile = dir / "out.json";
    auto errFile = dir / "stderr.txt";
    std::filesystem::remove(dumpFile);
    std::string command = std::string(RAMPARTS_EXECUTABLE) + " --headless " + arguments + " --dump " +
                          dumpFile.string() + " 2>" + errFile.string() + " >/dev/null";
    int status = std::system(command.c_str());
    GameRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
    std::stringstream err;
    err << std::ifstream(errFile).rdbuf();
    r.errors = err.str();
    if (std::filesystem::exists(dumpFile)) r.dump = Json::parse(std::ifstream(dumpFile));
    std::filesystem::remove_all(dir);
    return r;
}

const Json* object(const Json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const Json* fields(const Json& dump, const std::string& path, const std::string& type) {
    if (const Json* o = object(dump, path))
        for (const auto& c : (*o)["components"])
            if (c["type"] == type) return &c["fields"];
    return nullptr;
}

std::string scenario(const char* name) { return std::string(RAMPARTS_TEST_DATA_DIR) + "/scenarios/" + name; }

}  // namespace

TEST(HeadlessRunner, SandboxRunWritesTheDump) {
    GameRun r = runGame("--scene Sandbox --frames 120");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.dump["frame"], 120);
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
    GameRun r = runGame("--scene Sandbox --frames 60 --input " + scenario("sandbox_events.json"));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const Json* clock = fields(r.dump, "Clock", "Ticker");
    ASSERT_TRUE(clock);
    EXPECT_EQ((*clock)["interval"], 0.25);
    // Reset before frame 30 ran: frames 30 to 59 counted since.
    EXPECT_EQ((*clock)["frames"], 30);
    // Ticks every 0.25 s from 1/60 s on; two of them come after the reset at 0.5 s.
    EXPECT_EQ((*clock)["ticks"], 2);
    int spawned = 0;
    for (const auto& o : r.dump["objects"])
        if (o["name"] == "Crate" && o["parent"].is_null()) ++spawned;
    EXPECT_EQ(spawned, 1);
    const Json* flag = fields(r.dump, "Spinning tower/Flag", "MeshRenderer");
    ASSERT_TRUE(flag);
    EXPECT_EQ((*flag)["color"], Json::array({0, 0, 1, 1}));
}

// The documented exit codes of the executable.
constexpr int usageError = 2;
constexpr int badContent = 4;

TEST(HeadlessRunner, BadScenarioIsRefusedWithFileEventAndFault) {
    GameRun r = runGame("--scene Sandbox --frames 10 --input " + scenario("bad_event.json"));
    EXPECT_EQ(r.exitCode, badContent);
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
                           "--no-such-option",
                           "stray"};
    for (const char* c : cases) {
        GameRun r = runGame(c);
        EXPECT_EQ(r.exitCode, usageError) << c << ": " << r.errors;
        EXPECT_FALSE(r.errors.empty()) << c;
    }
}

TEST(HeadlessRunner, MissingSceneIsBadContent) {
    GameRun missing = runGame("--scene NoSuchScene --frames 1");
    EXPECT_EQ(missing.exitCode, badContent);
    EXPECT_NE(missing.errors.find("NoSuchScene"), std::string::npos) << missing.errors;
}

TEST(HeadlessRunner, ScenarioEventPastTheLastFrameIsWarned) {
    auto file = std::filesystem::temp_directory_path() / "ramparts-late-event.json";
    std::ofstream(file) << R"({ "events": [ { "frame": 5, "key_down": "space" },
                                             { "frame": 10, "key_up": "space" },
                                             { "frame": 50, "scroll": 1 } ] })";
    GameRun r = runGame("--scene Sandbox --frames 10 --input " + file.string());
    std::filesystem::remove(file);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors.find("/events/0"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("/events/1: frame 10 lies past the last frame"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("/events/2: frame 50 lies past the last frame"), std::string::npos) << r.errors;
}
