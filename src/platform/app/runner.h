#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class App;
class TypeRegistry;

// The exit codes of the game executable.
struct ExitCode {
    static constexpr int ok = 0;
    // The run could not write what it was asked to (the dump).
    static constexpr int failed = 1;
    // The command line is wrong: an unknown option, a missing or malformed value.
    static constexpr int usage = 2;
    // Scenario events could not be applied during the run (see the log).
    static constexpr int scenarioFailed = 3;
    // Content or a scenario file was refused before play (the message names file and place).
    static constexpr int badContent = 4;
};

// The command line of the game executable.
struct RunnerOptions {
    bool headless = false;
    std::string scene;  // empty: "Menu" if the content has it, else "Sandbox"
    std::optional<long> frames;
    double dt = 1.0 / 60.0;
    // A headless run given this follows the wall clock this many times faster from its first frame;
    // without it, at the wall clock's pace while the room service is connecting or connected.
    std::optional<double> speed;
    std::uint64_t seed = 0;
    std::filesystem::path input;
    // Writes the run's record (seed, screen, preferences, each frame's time step and input) here at the end.
    std::filesystem::path record;
    // Plays a record back: its seed, scene, screen size, preferences, frames and events replace the
    // command line's, and nothing else gives input.
    std::filesystem::path replay;
    std::filesystem::path dump;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::filesystem::path screenshot;
    bool autoplay = false;
    std::string server;
    // The player's name for the built-in player; empty: the stored one.
    std::string name;
    // Where the window opens, in desktop pixels; centred when not given.
    std::optional<std::pair<int, int>> windowPosition;
};

// What the executable adds to the engine: its classes, and optional parts of a run.
struct GameHooks {
    std::function<void(TypeRegistry&)> registerTypes;
    // Called once after the first scene is loaded when --autoplay is given; returns a per-frame step
    // run before each frame, and a summary line printed at the end.
    std::function<std::function<void(App&)>(App&, const RunnerOptions&)> autoplay;
    std::function<std::string(App&)> summary;
    // Runs the game in a window; empty in a build without one.
    std::function<int(const RunnerOptions&, App&)> window;
};

// Parses the command line; prints what is wrong and returns nullopt (the exit code in `exitCode`:
// ExitCode::usage, or ok after --help).
std::optional<RunnerOptions> parseCommandLine(int argc, char** argv, int& exitCode);

// Runs the game as the options say; returns the process exit code.
int run(const RunnerOptions& options, const GameHooks& hooks);

class Scenario;
// Reads --input (or --replay) when given; prints what is wrong and returns false for a bad file.
bool loadScenario(const RunnerOptions& options, std::optional<Scenario>& scenario);

// Writes --record when given, the record of every frame run; prints what is wrong and returns false.
bool writeRecord(const RunnerOptions& options, App& app);

// Runs frames headless: scenario, autoplay, dump. Used by run() and by tests.
int runHeadless(const RunnerOptions& options, App& app, const GameHooks& hooks);

}  // namespace platform
