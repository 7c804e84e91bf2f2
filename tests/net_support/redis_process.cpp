/*
 * Runs redis-server as a child process: finds a port by binding and releasing a loopback socket,
 * forks the server on it, then connects until something answers. The constructor makes up to five
 * attempts and leaves running() false when none succeeds or the program is not installed. A pid
 * above zero means there is a child to signal and reap.
 */
#include "redis_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace test {

namespace {

constexpr const char* executable = "/usr/bin/redis-server";

// A port the system just handed out, free again once the socket closes.
std::uint16_t freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    // The port stays zero here, which makes bind choose one; getsockname then reads back which it
    // was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    std::uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool answers(std::uint16_t port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

}  // namespace

bool RedisProcess::installed() { return std::filesystem::exists(executable); }

RedisProcess::RedisProcess() {
    if (!installed()) return;
    // Another process may take the port between its choice and redis-server's bind: try again.
    for (int attempt = 0; attempt < 5 && pid <= 0; ++attempt) {
        std::uint16_t port = freePort();
        if (port == 0) continue;
        std::string portText = std::to_string(port);
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            // Without daemonizing, the server stays in the forked process, so the child's pid is
            // the one to signal and reap.
            execl(executable, executable, "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
                  "--appendonly", "no", "--daemonize", "no", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child < 0) return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool up = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (answers(port)) {
                up = true;
                break;
            }
            int status = 0;
            // With WNOHANG the pid comes back only once the child has exited, so a server that
            // could not start ends this attempt before the ten seconds are over.
            if (waitpid(child, &status, WNOHANG) == child) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (up) {
            pid = child;
            portNumber = port;
        } else {
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
}

RedisProcess::~RedisProcess() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

std::string RedisProcess::url() const { return "redis://127.0.0.1:" + std::to_string(portNumber); }

void RedisProcess::kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Clearing the pid makes running() false and keeps the destructor from signalling a reaped
    // process; the port number stays, so url() is unchanged.
    pid = -1;
}

}  // namespace test
