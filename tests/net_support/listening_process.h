#pragma once

// A child process that serves on a port (ramparts-server, ramparts-fault-proxy): started with its
// arguments, known to be up once it prints "... listening on ADDRESS:PORT", stopped with SIGTERM
// when this goes.

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class ListeningProcess {
public:
    ListeningProcess(const std::filesystem::path& executable, const std::vector<std::string>& args);
    ~ListeningProcess();
    ListeningProcess(const ListeningProcess&) = delete;
    ListeningProcess& operator=(const ListeningProcess&) = delete;

    // "127.0.0.1:PORT" from its first line; empty when it did not start.
    const std::string& address() const { return address_; }
    std::uint16_t port() const { return port_; }
    // Sends a signal, for instance SIGUSR1 to silence the fault proxy or SIGKILL to end it hard.
    void signal(int number) const;

private:
    std::string address_;
    std::uint16_t port_ = 0;
    pid_t pid = -1;
};

}  // namespace test
