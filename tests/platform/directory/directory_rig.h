#pragma once

// Room server nodes behind one directory: a redis-server of the test's own, ramparts-server
// processes that list their rooms in it, and a look into what it holds.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "listening_process.h"
#include "platform/directory/redis_connection.h"
#include "redis_process.h"
#include "test_paths.h"
#include "wire_client.h"

namespace test {

// A room as the directory lists it.
struct ListedRoom {
    std::string address;
    int players = 0;
    int maxPlayers = 0;
    bool open = false;
    std::string kind;
};

class DirectoryRig {
public:
    DirectoryRig() : redis(std::make_unique<RedisProcess>()) {}

    bool up() const { return redis->running(); }

    // A node on a free port; `ttl`: seconds its listings last without renewal.
    std::unique_ptr<ListeningProcess> node(double ttl = 10) {
        return std::make_unique<ListeningProcess>(
            RAMPARTS_SERVER,
            std::vector<std::string>{"--port", "0", "--bind", "127.0.0.1", "--directory", redis->url(),
                                     "--advertise", "127.0.0.1", "--directory-ttl", std::to_string(ttl),
                                     "--max-peers", "400", "--max-peers-per-address", "400"});
    }

    std::vector<ListedRoom> rooms() {
        std::vector<ListedRoom> out;
        if (!look()) return out;
        auto keys = look()->command({"KEYS", "rp:room:*"});
        if (!keys) return out;
        for (const auto& key : keys->items) {
            if (key.text.ends_with(":held")) continue;
            auto r = look()->command({"HMGET", key.text, "address", "players", "max", "open", "kind"});
            if (!r || r->items.size() != 5 || r->items[0].type != platform::directory::RedisReply::Type::Text)
                continue;
            out.push_back({r->itemText(0), std::stoi(r->itemText(1)), std::stoi(r->itemText(2)),
                           r->itemText(3) == "1", r->itemText(4)});
        }
        return out;
    }
    std::vector<ListedRoom> roomsOf(const std::string& address) {
        std::vector<ListedRoom> out;
        for (auto& r : rooms())
            if (r.address == address) out.push_back(r);
        return out;
    }

    std::unique_ptr<RedisProcess> redis;

private:
    platform::directory::RedisConnection* look() {
        if (!connection && redis->running()) {
            std::string error;
            connection = platform::directory::RedisConnection::open({"127.0.0.1", redis->port()}, 2, error);
        }
        return connection.get();
    }
    std::unique_ptr<platform::directory::RedisConnection> connection;
};

// Real sockets need real time: polls until `done`, up to a generous deadline.
inline bool waitFor(const std::function<void()>& step, const std::function<bool()>& done,
                    std::chrono::duration<double> within = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    step();
    return done();
}

// One wire client polled until `done`.
inline bool pollUntil(WireClient& client, const std::function<bool()>& done) {
    return waitFor([&] { client.poll(); }, done);
}

// Until the server has welcomed the client.
inline bool welcome(WireClient& client) {
    return pollUntil(client, [&] { return client.welcomed(); });
}

#define REQUIRE_REDIS()                                                                               \
    if (!RedisProcess::installed())                                                                   \
    GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it); the directory tests " \
                    "need it"

}  // namespace test
