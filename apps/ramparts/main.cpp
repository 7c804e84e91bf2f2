/*
 * Parses the command line, then runs the engine with the game's hooks.
 */
#include "apps/ramparts/game_types.h"
#include "platform/app/runner.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = platform::parseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    return platform::run(*options, ramparts::gameHooks());
}
