#include "support/game_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/scratch_folder.h"
#include "test_paths.h"

extern char** environ;

namespace test {
namespace {

std::string readAll(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int spawnAndWait(std::vector<std::string> argv, std::vector<std::string> env,
                 const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    auto args = pointers(argv);
    auto vars = pointers(env);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

GameRun runGame(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                const RunOptions& options) {
    auto dumpFile = folder / "dump.json";
    std::error_code ignored;
    std::filesystem::remove(dumpFile, ignored);
    std::vector<std::string> argv{RAMPARTS_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (options.dump) {
        argv.push_back("--dump");
        argv.push_back(dumpFile.string());
    }
    // An extra entry replaces the inherited one of the same name: the first of two would win.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env = options.environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& extra : options.environment) replaced = replaced || nameOf(extra) == nameOf(entry);
        if (!replaced) env.push_back(entry);
    }

    GameRun run;
    run.exitCode = spawnAndWait(std::move(argv), std::move(env), folder / "out.txt", folder / "err.txt");
    run.out = readAll(folder / "out.txt");
    run.errors = readAll(folder / "err.txt");
    if (std::filesystem::exists(dumpFile)) {
        // A half-written dump is reported as none rather than thrown at the test.
        run.dump = nlohmann::json::parse(std::ifstream(dumpFile), nullptr, false);
        if (run.dump.is_discarded()) run.dump = nullptr;
    }
    return run;
}

GameRun runGame(const std::vector<std::string>& arguments, const RunOptions& options) {
    ScratchFolder folder;
    return runGame(arguments, folder, options);
}

std::string scenarioFile(const std::string& name) { return testDataFile("scenarios/" + name); }

std::string testDataFile(const std::string& relative) {
    return (std::filesystem::path(RAMPARTS_TEST_DATA_DIR) / relative).string();
}

}  // namespace test
