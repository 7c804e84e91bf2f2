// Random joins per second through the room directory, with 1, 2 and 4 server nodes on one Redis.
// Each round, 200 players spread evenly over the nodes ask to join or create a room of two at the
// same moment; the round ends when every one of them is in a room, redirects to other nodes
// followed. The nodes run in this process, each on a thread of its own with its own directory
// connection; the players are protocol clients polled on the benchmark's thread, over real
// sockets on 127.0.0.1, so their work counts too. A fresh set of players connects between rounds,
// outside the measured time.
//
// Measured 2026-12-25 on 15 cores shared with other builds (load average about 13), median of 5
// runs: 8,000 joins a second with 1 node, 6,800 with 2, 8,000 with 4; the players' polling thread
// is busy nearly the whole round, so these are a floor. docs/deployment.md keeps the table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/directory/redis_connection.h"
#include "platform/directory/redis_room_directory.h"
#include "platform/net/enet_server.h"
#include "redis_process.h"
#include "wire_client.h"

namespace {

using namespace platform;
using namespace platform::net;

constexpr int players = 200;

class Node {
public:
    Node(const test::RedisProcess& redis) {
        ServerSettings settings;
        settings.maxPeers = 1000;
        settings.maxPeersPerAddress = 1000;
        std::string error;
        server = EnetServer::open("127.0.0.1", 0, settings, {}, error);
        if (!server) return;
        directory::RedisDirectorySettings d;
        d.redis = {"127.0.0.1", redis.port()};
        d.advertise = "127.0.0.1:" + std::to_string(server->port());
        d.gameVersion = settings.gameVersion;
        server->useDirectory(std::make_unique<directory::RedisRoomDirectory>(d, nullptr));
        worker = std::thread([this] {
            while (!stopping) server->service(1);
        });
    }
    ~Node() {
        stopping = true;
        if (worker.joinable()) worker.join();
    }
    std::string address() const { return server ? "127.0.0.1:" + std::to_string(server->port()) : ""; }

private:
    std::unique_ptr<EnetServer> server;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

template <class Done>
bool pollUntil(std::vector<std::unique_ptr<test::WireClient>>& clients, Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (auto& c : clients) c->poll();
        if (done()) return true;
    }
    return false;
}

std::size_t listedRooms(directory::RedisConnection& look) {
    auto keys = look.command({"KEYS", "rp:room:*"});
    return keys ? keys->items.size() : 0;
}

void BM_JoinsThroughDirectory(benchmark::State& state) {
    test::RedisProcess redis;
    if (!redis.running()) return state.SkipWithError("redis-server could not be started");
    std::string error;
    auto look = directory::RedisConnection::open({"127.0.0.1", redis.port()}, 2, error);
    if (!look) return state.SkipWithError(error.c_str());
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < state.range(0); ++i) nodes.push_back(std::make_unique<Node>(redis));
    std::int64_t redirects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<test::WireClient>> clients;
        for (int i = 0; i < players; ++i)
            clients.push_back(std::make_unique<test::WireClient>(nodes[i % nodes.size()]->address(), "p"));
        bool ready = pollUntil(clients, [&] {
            return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->welcomed(); });
        });
        if (!ready) return state.SkipWithError("players could not connect");
        state.ResumeTiming();

        for (auto& c : clients) c->joinOrCreate(2);
        bool joined = pollUntil(clients, [&] {
            return std::all_of(clients.begin(), clients.end(),
                               [](auto& c) { return c->joined().has_value(); });
        });
        if (!joined) return state.SkipWithError("not every player was placed within 30 s");

        state.PauseTiming();
        for (auto& c : clients) redirects += c->redirects();
        clients.clear();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (listedRooms(*look) > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
    }
    state.counters["joins_per_second"] =
        benchmark::Counter(double(players) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["redirected"] = double(redirects) / double(std::max<std::int64_t>(1, state.iterations()));
}

}  // namespace

BENCHMARK(BM_JoinsThroughDirectory)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
