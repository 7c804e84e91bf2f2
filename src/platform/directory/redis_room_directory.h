#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/directory/redis_connection.h"
#include "platform/directory/redis_directory_settings.h"
#include "platform/net/room_directory.h"

namespace platform::directory {

// The room directory in Redis. A thread of its own talks to Redis, one command at a time in the
// order asked, so the server's frame never waits on a round trip: requests are queued, and their
// answers (and the directory's log lines) are handed back in poll(). When Redis cannot be reached
// every request fails at once, without waiting, and the thread tries again every few seconds;
// once back, the next renewal lists every room of the node again with its true counts.
class RedisRoomDirectory final : public net::RoomDirectory {
public:
    using LogSink = std::function<void(std::string_view)>;

    // Tries Redis once before returning (up to the settings' timeout), so that a node started
    // with its directory up lists its rooms from the first.
    RedisRoomDirectory(RedisDirectorySettings settings, LogSink log);
    // Sends what is still queued first, each command within the settings' timeout.
    ~RedisRoomDirectory() override;
    RedisRoomDirectory(const RedisRoomDirectory&) = delete;
    RedisRoomDirectory& operator=(const RedisRoomDirectory&) = delete;

    // This node's name in the directory, drawn from the system's random source at start, so that
    // a node started again never mixes with the listings of its earlier run.
    const std::string& node() const { return nodeId; }

    void poll() override;
    bool available() const override { return reachable; }
    void claimRandom(std::optional<net::DirectoryRoom> create, ClaimDone done) override;
    void claimCode(const std::string& code, ClaimDone done) override;
    void registerCodeRoom(const net::DirectoryRoom& room, const std::string& code, double codeSeconds,
                          CodeDone done) override;
    void useTicket(const std::string& ticket, TicketDone done) override;
    void roomCreated(const net::DirectoryRoom& room) override;
    void playersChanged(std::uint32_t roomId, int delta) override;
    void roomClosed(std::uint32_t roomId) override;
    void codeEnded(const std::string& code, net::RefusalCode why, double codeSeconds) override;
    void renew(std::vector<net::DirectoryRoom> rooms) override;
    double renewSeconds() const override { return config.ttlSeconds / 3; }

private:
    class Session;
    using Job = std::function<std::function<void()>(Session&)>;

    void submit(Job job);
    void run();
    std::string roomKey(std::uint32_t id) const;

    RedisDirectorySettings config;
    LogSink log;
    std::string nodeId;
    std::atomic<bool> reachable{false};
    std::unique_ptr<Session> session;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::deque<Job> jobs;
    std::vector<std::function<void()>> answers;
    std::thread worker;
};

}  // namespace platform::directory
