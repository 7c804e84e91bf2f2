/*
 * Runs the game as a child process, with its output going to files in a scratch folder, and
 * gathers exit code, output and dump when it ends. The constructor spawns, finish waits and reads,
 * and the destructor kills a child that was not finished. pid ties them together: above 0 while
 * there is a child to reap, -1 when spawning failed or finish has done so.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "support/scratch_folder.h"
#include "test_paths.h"

extern char** environ;

namespace test {
namespace {

// A file that cannot be opened yields an empty string.
std::string readAll(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The pointers lead into the strings, which must stay alive and unchanged until the spawn; the
// closing null marks the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The process's exit status; 128 + signal number when it was killed; -1 when it cannot be had.
int waitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, which then has to be repeated.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

GameProcess::GameProcess(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                         const RunOptions& options)
    : outFile(folder / "out.txt"), errFile(folder / "err.txt"), dumpFile(folder / "dump.json") {
    std::error_code ignored;
    // A dump left by an earlier run in this folder would otherwise pass for this one's.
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    auto args = pointers(argv);
    auto vars = pointers(env);
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    // A killed child stays a zombie until it is waited for.
    waitFor(pid);
}

GameRun GameProcess::finish() {
    GameRun run;
    if (pid <= 0) return run;
    run.exitCode = waitFor(pid);
    // The system may reuse the number once the child is reaped, so the destructor must not signal
    // it.
    pid = -1;
    run.out = readAll(outFile);
    run.errors = readAll(errFile);
    if (std::filesystem::exists(dumpFile)) {
        // A half-written dump is reported as none rather than thrown at the test.
        run.dump = nlohmann::json::parse(std::ifstream(dumpFile), nullptr, false);
        if (run.dump.is_discarded()) run.dump = nullptr;
    }
    return run;
}

}  // namespace test
