#pragma once

// Runs the game executable as a person would and reads back what it printed and dumped.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

class ScratchFolder;

struct GameRun {
    int exitCode = -1;  // the process's exit status; 128 + signal number when it was killed
    std::string out;
    std::string errors;
    nlohmann::json dump;  // null when the run wrote none
};

struct RunOptions {
    bool dump = true;                      // adds --dump into the scratch folder
    std::vector<std::string> environment;  // extra NAME=value entries
};

// `arguments` go to the executable as they stand, one argv entry each, never through a shell, so
// paths with spaces or quotes need no quoting. Output and the dump live in `folder`.
GameRun runGame(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                const RunOptions& options = {});
GameRun runGame(const std::vector<std::string>& arguments, const RunOptions& options = {});

// A file of the tests' data folder, e.g. scenarioFile("battle_knights.json").
std::string scenarioFile(const std::string& name);
std::string testDataFile(const std::string& relative);

}  // namespace test
