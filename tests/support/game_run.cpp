/*
 * Runs the game executable to its end and hands back the result, and builds paths into the tests'
 * data folder.
 */
#include "support/game_run.h"

#include "support/game_process.h"
#include "support/scratch_folder.h"
#include "test_paths.h"

namespace test {

GameRun runGame(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                const RunOptions& options) {
    return GameProcess(arguments, folder, options).finish();
}

GameRun runGame(const std::vector<std::string>& arguments, const RunOptions& options) {
    // Removed on return, by which time finish() has read the output into the GameRun.
    ScratchFolder folder;
    return runGame(arguments, folder, options);
}

std::string scenarioFile(const std::string& name) { return testDataFile("scenarios/" + name); }

std::string testDataFile(const std::string& relative) {
    return (std::filesystem::path(RAMPARTS_TEST_DATA_DIR) / relative).string();
}

}  // namespace test
