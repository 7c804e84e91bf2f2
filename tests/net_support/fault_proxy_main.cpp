// ramparts-fault-proxy: a bad network between room clients and a room server on one machine, for
// process-level tests.
//
//   ramparts-fault-proxy --listen PORT --target 127.0.0.1:PORT [--bind 127.0.0.1] [--seed N]
//                        [--loss P] [--delay-ms MS] [--jitter-ms MS] [--reorder P] [--duplicate P]
//                        [--up-loss P] [--down-loss P] [--silent-after-ms MS]
//
// Clients connect to --listen (0 picks a free port) instead of the server; each client address gets
// its own socket towards --target. --loss, --delay-ms, --jitter-ms (each datagram delayed by
// delay plus or minus up to jitter), --reorder and --duplicate (chances 0 to 1) apply to both
// directions; --up-loss and --down-loss set the loss of one direction (up: towards the server).
// The same --seed gives the same fates to the same datagrams. The link goes silent (nothing passes
// either way) after --silent-after-ms, on SIGUSR1, and comes back on SIGUSR2. Once bound it prints
// "ramparts-fault-proxy listening on ADDRESS:PORT"; SIGINT or SIGTERM stop it.

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "platform/net/server_address.h"
#include "udp_fault_proxy.h"

int main(int argc, char** argv) {
    CLI::App cli{"A UDP proxy that loses, delays, reorders and duplicates datagrams"};
    test::ProxySettings settings;
    int listen = 0;
    std::string target;
    platform::net::LinkFaults faults;
    double upLoss = -1;
    double downLoss = -1;
    int silentAfterMs = -1;
    auto chance = CLI::Range(0.0, 1.0);
    cli.add_option("--listen", listen, "UDP port for clients; 0 picks a free one")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--bind", settings.bindAddress, "IPv4 address to listen on");
    cli.add_option("--target", target, "the server, IPv4-ADDRESS:PORT")->required();
    cli.add_option("--seed", settings.seed, "seed of the fault model");
    cli.add_option("--loss", faults.loss, "chance that a datagram is lost")->check(chance);
    cli.add_option("--delay-ms", faults.delayMs, "one-way delay")->check(CLI::Range(0.0, 10000.0));
    cli.add_option("--jitter-ms", faults.jitterMs, "delay varies by up to this either way")
        ->check(CLI::Range(0.0, 10000.0));
    cli.add_option("--reorder", faults.reorder, "chance that a datagram is held behind later ones")
        ->check(chance);
    cli.add_option("--duplicate", faults.duplicate, "chance that a datagram arrives twice")->check(chance);
    cli.add_option("--up-loss", upLoss, "loss towards the server only")->check(chance);
    cli.add_option("--down-loss", downLoss, "loss towards the clients only")->check(chance);
    cli.add_option("--silent-after-ms", silentAfterMs, "go silent this long after the start")
        ->check(CLI::Range(0, 86400000));
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    auto address = platform::net::ServerAddress::parse(target, &error);
    if (!address) {
        std::fprintf(stderr, "ramparts-fault-proxy: --target: %s\n", error.c_str());
        return 1;
    }
    settings.listenPort = std::uint16_t(listen);
    settings.targetAddress = address->host;
    settings.targetPort = address->port;
    settings.up = settings.down = faults;
    if (upLoss >= 0) settings.up.loss = upLoss;
    if (downLoss >= 0) settings.down.loss = downLoss;

    // Signals are taken synchronously between service rounds, so no handler state is needed.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);

    auto proxy = test::UdpFaultProxy::open(settings, error);
    if (!proxy) {
        std::fprintf(stderr, "ramparts-fault-proxy: %s\n", error.c_str());
        return 1;
    }
    std::printf("ramparts-fault-proxy listening on %s:%d\n", settings.bindAddress.c_str(),
                int(proxy->port()));
    std::fflush(stdout);

    auto silentAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(silentAfterMs);
    bool silenceDue = silentAfterMs >= 0;
    const timespec noWait{0, 0};
    for (;;) {
        proxy->service(5);
        if (silenceDue && std::chrono::steady_clock::now() >= silentAt) {
            silenceDue = false;
            proxy->setSilent(true);
        }
        int got = sigtimedwait(&signals, nullptr, &noWait);
        if (got == SIGINT || got == SIGTERM) break;
        if (got == SIGUSR1) proxy->setSilent(true);
        if (got == SIGUSR2) proxy->setSilent(false);
    }
    auto counts = proxy->counts();
    std::printf("ramparts-fault-proxy stopped: %llu datagrams in, %llu out, %llu dropped\n",
                static_cast<unsigned long long>(counts.received),
                static_cast<unsigned long long>(counts.forwarded),
                static_cast<unsigned long long>(counts.dropped));
    return 0;
}
