#pragma once

// The game executable started now and read back once it has ended, so that several copies can run
// at the same time (two players of a duel).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace test {

class ScratchFolder;

class GameProcess {
public:
    // As runGame: `arguments` go to the executable one argv entry each, never through a shell.
    // Output and the dump live in `folder`, which must outlive this and hold one run at a time.
    GameProcess(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                const RunOptions& options = {});
    // A process never finished is killed and reaped, so a failed test leaves none behind.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits for the exit, then reads what it printed and dumped; once.
    GameRun finish();

private:
    std::filesystem::path outFile, errFile, dumpFile;
    pid_t pid = -1;
};

}  // namespace test
