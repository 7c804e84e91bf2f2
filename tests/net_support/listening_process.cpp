/*
 * Forks a program with its stdout on a pipe and blocks until the first line tells which port it
 * serves on. The kept pid is where later signals go and what the destructor ends and reaps.
 * Without a usable line the address stays empty and the port 0.
 */
#include "listening_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

ListeningProcess::ListeningProcess(const std::filesystem::path& executable,
                                   const std::vector<std::string>& args) {
    int out[2];
    if (!std::filesystem::exists(executable) || pipe(out) != 0) return;
    std::vector<std::string> words{executable.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must drop its own write end, or a child that exits without a word would never
    // give end of file and the read below would block.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return;
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    auto at = line.find("listening on ");
    auto colon = line.rfind(':');
    if (at == std::string::npos || colon == std::string::npos || colon < at) return;
    try {
        int port = std::stoi(line.substr(colon + 1));
        if (port <= 0 || port > 65535) return;
        port_ = std::uint16_t(port);
    } catch (const std::exception&) {
        return;
    }
    address_ = "127.0.0.1:" + std::to_string(port_);
}

ListeningProcess::~ListeningProcess() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

void ListeningProcess::signal(int number) const {
    if (pid > 0) kill(pid, number);
}

}  // namespace test
